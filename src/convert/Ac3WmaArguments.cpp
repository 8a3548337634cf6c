#include "convert/Ac3WmaArguments.h"

#include "codecs/CodecKeys.h"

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
    const bool enhanced = CodecKeys::read(s, CodecKeys::ac3EnhancedMode);
    QString encoder = QStringLiteral("eac3");
    if (!enhanced)
        encoder =
            CodecKeys::read(s, CodecKeys::audioac3floating) == 0 ? QStringLiteral("ac3") : QStringLiteral("ac3_fixed");
    a = QStringList{QStringLiteral("-acodec"), encoder, QStringLiteral("-strict"), QStringLiteral("experimental")};
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioAC3Channels));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioAC3SampleRate));
    a << QStringLiteral("-ab") << kilobits(CodecKeys::readText(s, CodecKeys::audioBitRateac3));
    appendTags(ctx, a);

    // "Stereo" asks for the Lo/Ro downmix (mode 2), "Dolby Surround" for Lt/Rt (mode 1).
    const int downmix = CodecKeys::read(s, CodecKeys::audioac3downmix);
    if (downmix == 1)
        a << QStringLiteral("-dmix_mode") << QStringLiteral("2");
    else if (downmix == 2)
        a << QStringLiteral("-dmix_mode") << QStringLiteral("1");
    if (CodecKeys::read(s, CodecKeys::ac3copyright))
        a << QStringLiteral("-copyright") << QStringLiteral("1");
    if (CodecKeys::read(s, CodecKeys::ac3original))
        a << QStringLiteral("-original") << QStringLiteral("1");
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    if (CodecKeys::read(s, CodecKeys::audioac3ConverterType) == 1) {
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
    const int channels = std::min(CodecKeys::read(s, CodecKeys::audioChannelswma) + 1, wmaMaxChannels);
    a << QStringLiteral("-ac") << QString::number(std::max(channels, 1));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioSampleRatewma));
    a << QStringLiteral("-ab") << kilobits(CodecKeys::readText(s, CodecKeys::audioBitRatewma));
    // The source's own tags are dropped here too, so that a tag the user cleared, or "Do not copy Metadata.",
    // holds for WMA as for the other codecs.
    appendTags(ctx, a);
    appendEarwaxAndNoVideo(ctx, a);
}

} // namespace CodecArguments
