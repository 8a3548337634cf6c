#include "convert/Mp3Arguments.h"

namespace CodecArguments {

namespace {

// VBR quality by the index of the bit-rate pop-up ("64kbit/s" … "320kbit/s"); "" for any other index.
QString vbrQuality(int index)
{
    static const char* const quality[] = {"9", "7", "5", "4", "2", "1", "0"};
    return index >= 0 && index < 7 ? QLatin1String(quality[index]) : QString();
}

// The source stream the cover maps next to: the probed audio stream, else the first audio stream.
QString audioStreamMap(const QueueRow& row)
{
    const QString stream = row[colAudioStream].trimmed();
    bool ok = false;
    const int n = stream.toInt(&ok);
    return ok && n >= 0 ? QStringLiteral("0:%1").arg(n) : QStringLiteral("0:a:0");
}

} // namespace

void buildMP3Arguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("libmp3lame")};

    if (isChecked(s, QStringLiteral("MP3CBR"), true)) {
        a << QStringLiteral("-ab")
          << kilobits(popupText(s, QStringLiteral("audioMP3BitRate"), QStringLiteral("128kbit/s")));
    } else {
        const QString q = vbrQuality(popupIndex(s, QStringLiteral("audioMP3BitRate"), 2));
        if (!q.isEmpty())
            a << QStringLiteral("-aq") << q;
    }
    a << QStringLiteral("-ac") << channelCount(popupIndex(s, QStringLiteral("audioMP3Channels"), 1));
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioMP3SampleRate"), QStringLiteral("44100Hz")));
    // The encoder's reservoir is on unless switched off, so the check box sets it either way.
    a << QStringLiteral("-reservoir")
      << (isChecked(s, QStringLiteral("MP3Bitreservoir"), false) ? QStringLiteral("1") : QStringLiteral("0"));
    a << QStringLiteral("-joint_stereo")
      << (isChecked(s, QStringLiteral("MP3JointStereo"), true) ? QStringLiteral("1") : QStringLiteral("0"));
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");

    if (!ignoreMetadata(ctx.pref)) {
        const QString cover = chooseCover(ctx, job, true);
        if (!cover.isEmpty()) {
            job.coverInput = true;
            job.coverPath = cover;
            a << QStringLiteral("-map") << audioStreamMap(ctx.row) << QStringLiteral("-map") << QStringLiteral("1:0")
              << QStringLiteral("-id3v2_version") << QStringLiteral("3") << QStringLiteral("-metadata:s:v")
              << QStringLiteral("title=Album cover");
        }
        a << tagArguments(ctx);
    }
    if (popupIndex(s, QStringLiteral("audioID3Version"), 1) == 0)
        a << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    if (!job.coverInput)
        a << QStringLiteral("-vn");
}

} // namespace CodecArguments
