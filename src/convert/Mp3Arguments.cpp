#include "convert/Mp3Arguments.h"

#include "codecs/CodecKeys.h"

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

    if (CodecKeys::read(s, CodecKeys::MP3CBR)) {
        a << QStringLiteral("-ab") << kilobits(CodecKeys::readText(s, CodecKeys::audioMP3BitRate));
    } else {
        const QString q = vbrQuality(CodecKeys::read(s, CodecKeys::audioMP3BitRate));
        if (!q.isEmpty())
            a << QStringLiteral("-aq") << q;
    }
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioMP3Channels));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioMP3SampleRate));
    // The encoder's reservoir is on unless switched off, so the check box sets it either way.
    a << QStringLiteral("-reservoir")
      << (CodecKeys::read(s, CodecKeys::MP3Bitreservoir) ? QStringLiteral("1") : QStringLiteral("0"));
    a << QStringLiteral("-joint_stereo")
      << (CodecKeys::read(s, CodecKeys::MP3JointStereo) ? QStringLiteral("1") : QStringLiteral("0"));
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
    if (CodecKeys::read(s, CodecKeys::audioID3Version) == 0)
        a << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    if (!job.coverInput)
        a << QStringLiteral("-vn");
}

} // namespace CodecArguments
