#include "convert/WavMp2AiffArguments.h"

#include <algorithm>

#include "convert/FlacWavPackArguments.h"

namespace CodecArguments {

void buildWAVArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    static const char* const encoders[] = {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le"};
    const int bits = popupIndex(s, QStringLiteral("audioWAVBits"), 1);
    a = QStringList{QStringLiteral("-acodec"), QLatin1String(encoders[bits >= 0 && bits <= 3 ? bits : 1])};
    a << QStringLiteral("-ac") << channelCount(popupIndex(s, QStringLiteral("audioWAVChannels"), 1));
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioWAVSampleRate"), QStringLiteral("44100Hz")));
    appendTags(ctx, a);
    if (isChecked(s, QStringLiteral("AudioWavBEXTChunk"), false))
        a << QStringLiteral("-write_bext") << QStringLiteral("1");
    const int rf64 = popupIndex(s, QStringLiteral("audioWAVRF64"), 0);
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
    a << QStringLiteral("-ac")
      << QString::number(std::clamp(popupIndex(s, QStringLiteral("audioChannelswmp2"), 1), 0, 1) + 1);
    const QString rate = hertz(popupText(s, QStringLiteral("audioSampleRatemp2"), QStringLiteral("44100Hz")));
    a << QStringLiteral("-ar") << rate;
    QString bitRate = kilobits(popupText(s, QStringLiteral("audioBitRatemp2"), QStringLiteral("128kbit/s")));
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
      << QString::number(std::clamp(popupIndex(s, QStringLiteral("audioChannelsAIFF"), 1), 0, 1) + 1);
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioSampleRateAIFF"), QStringLiteral("44100Hz")));
    // Without it the source's own tags would be copied, also those the user cleared and when no tags are
    // to be copied at all.
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    if (!ignoreMetadata(ctx.pref)) {
        // The author goes into the AIFF author chunk; the artist stays in the ID3 chunk, where players look.
        a << QStringLiteral("-write_id3v2") << QStringLiteral("1");
        a << withArtistAsAuthor(tagArguments(ctx), true);
    }
    appendEarwaxAndNoVideo(ctx, a);
    job.optionsBeforeOutput << QStringLiteral("-threads") << QStringLiteral("8");
}

} // namespace CodecArguments
