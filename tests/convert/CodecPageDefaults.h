#pragma once
#include "ConvertFixtures.h"

// The codec panel as it opens, all twelve pages: the MP3, AAC and ALAC controls of ConvertFixtures and the
// controls of the nine other pages.
namespace CodecPageDefaults {

inline CodecSettings codec(int page)
{
    CodecSettings s = ConvertFixtures::defaultCodec(page);
    // FLAC
    s.setIndex("audioFLACChannels", 1, "Stereo");
    s.setIndex("audioFLACSampleRate", 2, "44100Hz");
    s.setIndex("audioFLACLPC", 0, "Default");
    s.setIndex("audioFLACSearchMethod", 0, "Default");
    s.setIndex("audioFLACDecorrelation", 0, "Auto");
    s.setIndex("audioFLACprecision", 15, "15");
    s.setIndex("audioFLACminpartition", 0, "Default");
    s.setIndex("audioFLACmaxpartition", 0, "Default");
    s.setIndex("audioFLACCompressionLevel", 0, "Default");
    // Ogg Vorbis
    s.setIndex("audioOGGChannels", 1, "Stereo");
    s.setIndex("audioOGGSampleRate", 2, "44100Hz");
    s.setIndex("audioBitRateOgg", 2, "128kbit/s");
    s.setIndex("audioOGGiBlock", 0, "Auto");
    // AC3
    s.setChecked("ac3EnhancedMode", false);
    s.setIndex("audioac3floating", 0, "Floating-point math");
    s.setIndex("audioAC3Channels", 1, "Stereo");
    s.setIndex("audioAC3SampleRate", 1, "44100Hz");
    s.setIndex("audioBitRateac3", 2, "128kbit/s");
    s.setIndex("audioac3downmix", 0, "Disable");
    s.setChecked("ac3copyright", false);
    s.setChecked("ac3original", false);
    s.setIndex("audioac3ConverterType", 0, "Standard");
    // WAV
    s.setIndex("audioWAVBits", 1, "16 Bit");
    s.setIndex("audioWAVChannels", 1, "Stereo");
    s.setIndex("audioWAVSampleRate", 2, "44100Hz");
    s.setChecked("AudioWavBEXTChunk", false);
    s.setIndex("audioWAVRF64", 0, "Disable");
    // WMA
    s.setIndex("audioChannelswma", 1, "Stereo");
    s.setIndex("audioSampleRatewma", 2, "44100Hz");
    s.setIndex("audioBitRatewma", 2, "128kbit/s");
    // MP2
    s.setIndex("audioChannelswmp2", 1, "Stereo");
    s.setIndex("audioSampleRatemp2", 2, "44100Hz");
    s.setIndex("audioBitRatemp2", 3, "128kbit/s");
    // AIFF
    s.setIndex("audioChannelsAIFF", 1, "Stereo");
    s.setIndex("audioSampleRateAIFF", 2, "44100Hz");
    // Opus
    s.setIndex("audioBitRateOPUS", 8, "128kbit/s");
    s.setIndex("audioChannelsOPUS", 1, "Stereo");
    s.setChecked("OPUSVBR", true);
    s.setChecked("OPUSCONSTRAINEDVBR", false);
    s.setChecked("OPUSCBR", false);
    s.setIndex("audioOPUSType", 0, "Auto");
    s.setIndex("audioOPUSFrameDuration", 3, "20 ms");
    s.setIndex("audioOPUSPacketLoss", 0, "Disable");
    // WavPack
    s.setIndex("audioChannelsWACPACK", 1, "Stereo");
    s.setIndex("audioSampleRateWAVPACK", 2, "44100Hz");
    s.setIndex("audioCompressionLevelWAVPAC", 1, "Normal");
    return s;
}

inline ConvertSettings settings(int page)
{
    ConvertSettings s = ConvertFixtures::defaultSettings(page);
    s.codec = codec(page);
    return s;
}

// Selects an Opus radio button; the group keeps the other two off.
inline void selectOpusMode(CodecSettings& s, const char* button)
{
    for (const char* b : {"OPUSVBR", "OPUSCONSTRAINEDVBR", "OPUSCBR"})
        s.setChecked(b, QLatin1String(b) == QLatin1String(button));
}

} // namespace CodecPageDefaults
