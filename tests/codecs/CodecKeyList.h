#pragma once
#include <variant>

#include "codecs/CodecKeys.h"

// Every descriptor of the codec panel, page by page, each page top to bottom.
using AnyCodecKey = std::variant<const CodecMenuKey*, const CodecButtonKey*>;

inline const AnyCodecKey kEveryCodecKey[] = {
    &CodecKeys::audioMP3Channels,
    &CodecKeys::audioMP3SampleRate,
    &CodecKeys::audioMP3BitRate,
    &CodecKeys::audioID3Version,
    &CodecKeys::MP3CBR,
    &CodecKeys::MP3VBR,
    &CodecKeys::MP3Bitreservoir,
    &CodecKeys::MP3JointStereo,
    &CodecKeys::audioAACChannels,
    &CodecKeys::audioAACSampleRate,
    &CodecKeys::audioAACBitRate,
    &CodecKeys::audioAACStereoMode,
    &CodecKeys::AACCBR,
    &CodecKeys::AACVBR,
    &CodecKeys::audioFLACChannels,
    &CodecKeys::audioFLACSampleRate,
    &CodecKeys::audioFLACLPC,
    &CodecKeys::audioFLACSearchMethod,
    &CodecKeys::audioFLACDecorrelation,
    &CodecKeys::audioFLACprecision,
    &CodecKeys::audioFLACminpartition,
    &CodecKeys::audioFLACmaxpartition,
    &CodecKeys::audioFLACCompressionLevel,
    &CodecKeys::audioALACChannels,
    &CodecKeys::audioALACSampleRate,
    &CodecKeys::audioOGGChannels,
    &CodecKeys::audioOGGSampleRate,
    &CodecKeys::audioBitRateOgg,
    &CodecKeys::audioOGGiBlock,
    &CodecKeys::audioAC3Channels,
    &CodecKeys::audioAC3SampleRate,
    &CodecKeys::audioBitRateac3,
    &CodecKeys::ac3EnhancedMode,
    &CodecKeys::audioac3floating,
    &CodecKeys::audioac3downmix,
    &CodecKeys::audioac3ConverterType,
    &CodecKeys::ac3copyright,
    &CodecKeys::ac3original,
    &CodecKeys::audioWAVChannels,
    &CodecKeys::audioWAVSampleRate,
    &CodecKeys::audioWAVBits,
    &CodecKeys::AudioWavBEXTChunk,
    &CodecKeys::audioWAVRF64,
    &CodecKeys::audioChannelswma,
    &CodecKeys::audioSampleRatewma,
    &CodecKeys::audioBitRatewma,
    &CodecKeys::audioChannelswmp2,
    &CodecKeys::audioSampleRatemp2,
    &CodecKeys::audioBitRatemp2,
    &CodecKeys::audioChannelsAIFF,
    &CodecKeys::audioSampleRateAIFF,
    &CodecKeys::audioChannelsOPUS,
    &CodecKeys::audioBitRateOPUS,
    &CodecKeys::OPUSVBR,
    &CodecKeys::OPUSCONSTRAINEDVBR,
    &CodecKeys::OPUSCBR,
    &CodecKeys::audioOPUSType,
    &CodecKeys::audioOPUSFrameDuration,
    &CodecKeys::audioOPUSPacketLoss,
    &CodecKeys::audioChannelsWACPACK,
    &CodecKeys::audioSampleRateWAVPACK,
    &CodecKeys::audioCompressionLevelWAVPAC,
};

inline const char* controlOf(const AnyCodecKey& key)
{
    return std::visit([](auto* k) { return k->control; }, key);
}
