#include "convert/OggOpusArguments.h"

#include "codecs/CodecKeys.h"

#include <algorithm>

namespace CodecArguments {

namespace {

// Vorbis quality by the index of the bit-rate pop-up ("64kbit/s" … "320kbit/s"): roughly that bit rate.
QString vorbisQuality(int index)
{
    static const char* const quality[] = {"0", "2", "4", "5", "6", "8", "9"};
    return index >= 0 && index < 7 ? QLatin1String(quality[index]) : QString();
}

// The number of kbit/s in a bit-rate item ("128kbit/s" → 128); 0 when there is none.
int kilobitNumber(const QString& itemText)
{
    QString t = itemText;
    t.remove(QLatin1String("kbit/s"));
    return t.trimmed().toInt();
}

} // namespace

QStringList opusChannelOptions(int index)
{
    const QString ac = QStringLiteral("-ac");
    const QString family = QStringLiteral("-mapping_family");
    switch (index) {
    case 0:
        return {ac, QStringLiteral("1")};
    case 2:
        // Three channels only in the left, centre, right order of the Vorbis channel mapping.
        return {ac,     QStringLiteral("3"), QStringLiteral("-ch_layout"), QStringLiteral("3.0"),
                family, QStringLiteral("1")};
    case 3:
        return {ac, QStringLiteral("6"), family, QStringLiteral("1")};
    default:
        return {ac, QStringLiteral("2")};
    }
}

QString opusFrameDuration(const QString& itemText)
{
    QString t = itemText;
    t.remove(QLatin1String(" ms"));
    t = t.trimmed();
    bool ok = false;
    const double ms = t.toDouble(&ok);
    if (!ok)
        return QStringLiteral("20");
    // The durations the encoder takes; 30 and 50 fall back to 20 and 40.
    static const double accepted[] = {60, 40, 20, 10, 5};
    for (double d : accepted) {
        if (ms >= d)
            return QString::number(d);
    }
    return QStringLiteral("2.5");
}

void buildOggArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("libvorbis")};
    a << QStringLiteral("-ac")
      << QString::number(std::clamp(CodecKeys::read(s, CodecKeys::audioOGGChannels), 0, 1) + 1);
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioOGGSampleRate));
    const QString quality = vorbisQuality(CodecKeys::read(s, CodecKeys::audioBitRateOgg));
    if (!quality.isEmpty())
        a << QStringLiteral("-aq") << quality;
    // Items: "Auto", then -15 … 0.
    const int iblock = CodecKeys::read(s, CodecKeys::audioOGGiBlock);
    if (iblock > 0 && iblock <= 16)
        a << QStringLiteral("-iblock") << QString::number(iblock - 16);
    appendTags(ctx, a);
    appendEarwaxAndNoVideo(ctx, a);
}

void buildOpusArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    const int channelIndex = CodecKeys::read(s, CodecKeys::audioChannelsOPUS);
    const QStringList channels = opusChannelOptions(channelIndex);

    // The encoder takes at most 256 kbit/s per channel (320 kbit/s mono is refused).
    int kbits = kilobitNumber(CodecKeys::readText(s, CodecKeys::audioBitRateOPUS));
    if (kbits <= 0)
        kbits = kilobitNumber(CodecKeys::initialText(CodecKeys::audioBitRateOPUS));
    kbits = std::min(kbits, 256 * channels.at(1).toInt());

    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("libopus")};
    a << QStringLiteral("-ab") << QString::number(kbits) + QLatin1Char('k');
    a << channels;
    appendTags(ctx, a);

    // The three mode buttons are one group; a snapshot without them reads as the page opens ("VBR").
    QString vbr = QStringLiteral("on");
    if (!CodecKeys::read(s, CodecKeys::OPUSVBR)) {
        if (CodecKeys::read(s, CodecKeys::OPUSCONSTRAINEDVBR))
            vbr = QStringLiteral("constrained");
        else if (CodecKeys::read(s, CodecKeys::OPUSCBR))
            vbr = QStringLiteral("off");
    }
    a << QStringLiteral("-vbr") << vbr;

    // "Auto" (the encoder's choice), then speech, faithful audio, lowest delay.
    static const char* const applications[] = {nullptr, "voip", "audio", "lowdelay"};
    const int application = CodecKeys::read(s, CodecKeys::audioOPUSType);
    if (application >= 1 && application <= 3)
        a << QStringLiteral("-application") << QLatin1String(applications[application]);

    a << QStringLiteral("-frame_duration")
      << opusFrameDuration(CodecKeys::readText(s, CodecKeys::audioOPUSFrameDuration));

    // The item's index is the percentage; its text ("13 % ") is never read.
    const int loss = CodecKeys::read(s, CodecKeys::audioOPUSPacketLoss);
    if (loss > 0)
        a << QStringLiteral("-packet_loss") << QString::number(std::min(loss, 100));

    appendEarwaxAndNoVideo(ctx, a);
}

} // namespace CodecArguments
