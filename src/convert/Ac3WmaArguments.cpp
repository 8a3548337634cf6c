#include "convert/Ac3WmaArguments.h"

#include <algorithm>

namespace CodecArguments {

QString wmaChannelLimitNote()
{
    return QStringLiteral("WMA holds at most two channels: \"Surround\" and \"5.1\" are written as stereo.");
}

void buildAC3Arguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    const bool enhanced = isChecked(s, QStringLiteral("ac3EnhancedMode"), false);
    QString encoder = QStringLiteral("eac3");
    if (!enhanced)
        encoder = popupIndex(s, QStringLiteral("audioac3floating"), 0) == 0 ? QStringLiteral("ac3")
                                                                            : QStringLiteral("ac3_fixed");
    a = QStringList{QStringLiteral("-acodec"), encoder, QStringLiteral("-strict"), QStringLiteral("experimental")};
    a << QStringLiteral("-ac") << channelCount(popupIndex(s, QStringLiteral("audioAC3Channels"), 1));
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioAC3SampleRate"), QStringLiteral("44100Hz")));
    a << QStringLiteral("-ab")
      << kilobits(popupText(s, QStringLiteral("audioBitRateac3"), QStringLiteral("128kbit/s")));
    appendTags(ctx, a);

    // "Stereo" asks for the Lo/Ro downmix (mode 2), "Dolby Surround" for Lt/Rt (mode 1).
    const int downmix = popupIndex(s, QStringLiteral("audioac3downmix"), 0);
    if (downmix == 1)
        a << QStringLiteral("-dmix_mode") << QStringLiteral("2");
    else if (downmix == 2)
        a << QStringLiteral("-dmix_mode") << QStringLiteral("1");
    if (isChecked(s, QStringLiteral("ac3copyright"), false))
        a << QStringLiteral("-copyright") << QStringLiteral("1");
    if (isChecked(s, QStringLiteral("ac3original"), false))
        a << QStringLiteral("-original") << QStringLiteral("1");
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    if (popupIndex(s, QStringLiteral("audioac3ConverterType"), 0) == 1) {
        a << QStringLiteral("-ad_conv_type") << QStringLiteral("hdcd");
        // E-AC-3 keeps the converter type in its audio production information, which the encoder writes only
        // with a mixing level.
        if (enhanced)
            a << QStringLiteral("-mixing_level") << QStringLiteral("105");
    }
    a << QStringLiteral("-vn");
}

void buildWMAArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("wmav2"), QStringLiteral("-strict"),
                    QStringLiteral("experimental")};
    const int channels = std::min(popupIndex(s, QStringLiteral("audioChannelswma"), 1) + 1, wmaMaxChannels);
    a << QStringLiteral("-ac") << QString::number(std::max(channels, 1));
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioSampleRatewma"), QStringLiteral("44100Hz")));
    a << QStringLiteral("-ab")
      << kilobits(popupText(s, QStringLiteral("audioBitRatewma"), QStringLiteral("128kbit/s")));
    // The source's own tags are dropped here too, so that a tag the user cleared, or "Do not copy Metadata.",
    // holds for WMA as for the other codecs.
    appendTags(ctx, a);
    appendEarwaxAndNoVideo(ctx, a);
}

} // namespace CodecArguments
