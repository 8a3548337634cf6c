/*
 * Builds the encoder arguments of three output formats from the codec settings. Each builder
 * assigns job.branchArguments anew, dropping what it held, then appends channels, sample rate and
 * the format's extras, and ends with the earwax and no-video arguments. job.optionsBeforeOutput,
 * by contrast, is only appended to, and only for AIFF.
 */
#include "convert/WavMp2AiffArguments.h"

#include "codecs/CodecKeys.h"

#include <algorithm>

#include "convert/FlacWavPackArguments.h"

namespace CodecArguments {

void buildWAVArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    static const char* const encoders[] = {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le"};
    const int bits = CodecKeys::read(s, CodecKeys::audioWAVBits);
    // The setting is an index into the table: 2 gives pcm_s24le. A value outside 0 to 3 falls back
    // to the setting's initial value, which is not checked again and so has to be a valid index
    // itself.
    a = QStringList{QStringLiteral("-acodec"),
                    QLatin1String(encoders[bits >= 0 && bits <= 3 ? bits : CodecKeys::audioWAVBits.initial])};
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioWAVChannels));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioWAVSampleRate));
    appendTags(ctx, a);
    if (CodecKeys::read(s, CodecKeys::AudioWavBEXTChunk))
        a << QStringLiteral("-write_bext") << QStringLiteral("1");
    const int rf64 = CodecKeys::read(s, CodecKeys::audioWAVRF64);
    // Values other than 1 and 2 add no option, so the muxer's own default applies.
    if (rf64 == 1)
        a << QStringLiteral("-rf64") << QStringLiteral("auto");
    else if (rf64 == 2)
        a << QStringLiteral("-rf64") << QStringLiteral("always");
    appendEarwaxAndNoVideo(ctx, a);
}

void buildMP2Arguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("mp2"), QStringLiteral("-strict"),
                    QStringLiteral("experimental")};
    // The setting is an index, not a count: 0 means one channel and 1 means two. A stray value
    // such as 5 is clamped to 1 and gives two.
    a << QStringLiteral("-ac")
      << QString::number(std::clamp(CodecKeys::read(s, CodecKeys::audioChannelswmp2), 0, 1) + 1);
    const QString rate = hertz(CodecKeys::readText(s, CodecKeys::audioSampleRatemp2));
    a << QStringLiteral("-ar") << rate;
    // chopped(1) below takes off the unit letter: "192k" reads as 192, which at 22050 Hz is above
    // 160 and becomes "160k". At 44100 Hz it stays. A rate that is not a number reads as 0 and
    // changes nothing.
    QString bitRate = kilobits(CodecKeys::readText(s, CodecKeys::audioBitRatemp2));
    // Below 32000 Hz the encoder writes MPEG-2 audio, whose bit rates end at 160 kbit/s.
    if (rate.toInt() > 0 && rate.toInt() < 32000 && bitRate.chopped(1).toInt() > 160)
        bitRate = QStringLiteral("160k");
    a << QStringLiteral("-ab") << bitRate;
    appendEarwaxAndNoVideo(ctx, a);
}

void buildAIFFArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-f"), QStringLiteral("aiff"), QStringLiteral("-acodec"),
                    QStringLiteral("pcm_s16le")};
    a << QStringLiteral("-ac")
      << QString::number(std::clamp(CodecKeys::read(s, CodecKeys::audioChannelsAIFF), 0, 1) + 1);
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioSampleRateAIFF));
    // Without it the source's own tags would be copied, also those the user cleared and when no tags are
    // to be copied at all.
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    // The option above only stops the copying; tags given explicitly here are still written.
    if (!ignoreMetadata(ctx.pref)) {
        // The author goes into the AIFF author chunk; the artist stays in the ID3 chunk, where players look.
        a << QStringLiteral("-write_id3v2") << QStringLiteral("1");
        a << withArtistAsAuthor(tagArguments(ctx), true);
    }
    appendEarwaxAndNoVideo(ctx, a);
    job.optionsBeforeOutput << QStringLiteral("-threads") << QStringLiteral("8");
}

} // namespace CodecArguments
