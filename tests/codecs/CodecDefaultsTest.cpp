#include <gtest/gtest.h>

#include <QSet>

#include "codecs/CodecDefaults.h"

namespace {

// Every control of the twelve pages as the rest of the program knows it: the page, the default and the number
// of items (pop-up menus) or the default state (check boxes, radio buttons).
struct Expected {
    const char* name;
    int page;
    int defaultIndex; // -1 for check boxes and radio buttons
    const char* defaultText;
    int itemCount;
    bool checked;
};

constexpr bool on = true, off = false;

const Expected kControls[] = {
    // MP3
    {"audioMP3Channels", 0, 1, "Stereo", 2, off},
    {"audioMP3SampleRate", 0, 2, "44100Hz", 4, off},
    {"audioMP3BitRate", 0, 2, "128kbit/s", 7, off},
    {"audioID3Version", 0, 1, "ID3v2 Version 4", 2, off},
    {"MP3CBR", 0, -1, "", 0, on},
    {"MP3VBR", 0, -1, "", 0, off},
    {"MP3Bitreservoir", 0, -1, "", 0, off},
    {"MP3JointStereo", 0, -1, "", 0, on},
    // AAC (no empty padding item in the stereo mode)
    {"audioAACChannels", 1, 1, "Stereo", 4, off},
    {"audioAACSampleRate", 1, 2, "44100Hz", 5, off},
    {"audioAACBitRate", 1, 2, "128kbit/s", 9, off},
    {"audioAACStereoMode", 1, 0, "Auto", 3, off},
    {"AACCBR", 1, -1, "", 0, off},
    {"AACVBR", 1, -1, "", 0, on},
    // FLAC
    {"audioFLACChannels", 2, 1, "Stereo", 4, off},
    {"audioFLACSampleRate", 2, 2, "44100Hz", 6, off},
    {"audioFLACLPC", 2, 0, "Default", 5, off},
    {"audioFLACSearchMethod", 2, 0, "Default", 7, off},
    {"audioFLACDecorrelation", 2, 0, "Auto", 5, off},
    {"audioFLACprecision", 2, 15, "15", 16, off},
    {"audioFLACminpartition", 2, 0, "Default", 10, off},
    {"audioFLACmaxpartition", 2, 0, "Default", 10, off},
    {"audioFLACCompressionLevel", 2, 0, "Default", 13, off},
    // ALAC
    {"audioALACChannels", 3, 1, "Stereo", 4, off},
    {"audioALACSampleRate", 3, 2, "44100Hz", 4, off},
    // OGG (no empty third channel item)
    {"audioOGGChannels", 4, 1, "Stereo", 2, off},
    {"audioOGGSampleRate", 4, 2, "44100Hz", 4, off},
    {"audioBitRateOgg", 4, 2, "128kbit/s", 7, off},
    {"audioOGGiBlock", 4, 0, "Auto", 17, off},
    // AC3
    {"audioAC3Channels", 5, 1, "Stereo", 4, off},
    {"audioAC3SampleRate", 5, 1, "44100Hz", 3, off},
    {"audioBitRateac3", 5, 2, "128kbit/s", 10, off},
    {"ac3EnhancedMode", 5, -1, "", 0, off},
    {"audioac3floating", 5, 0, "Floating-point math", 2, off},
    {"audioac3downmix", 5, 0, "Disable", 3, off},
    {"audioac3ConverterType", 5, 0, "Standard", 3, off},
    {"ac3copyright", 5, -1, "", 0, off},
    {"ac3original", 5, -1, "", 0, off},
    // WAV
    {"audioWAVChannels", 6, 1, "Stereo", 4, off},
    {"audioWAVSampleRate", 6, 2, "44100Hz", 6, off},
    {"audioWAVBits", 6, 1, "16 Bit", 4, off},
    {"AudioWavBEXTChunk", 6, -1, "", 0, off},
    {"audioWAVRF64", 6, 0, "Disable", 3, off},
    // WMA
    {"audioChannelswma", 7, 1, "Stereo", 4, off},
    {"audioSampleRatewma", 7, 2, "44100Hz", 4, off},
    {"audioBitRatewma", 7, 2, "128kbit/s", 10, off},
    // MP2
    {"audioChannelswmp2", 8, 1, "Stereo", 2, off},
    {"audioSampleRatemp2", 8, 2, "44100Hz", 4, off},
    {"audioBitRatemp2", 8, 3, "128kbit/s", 8, off},
    // AIFF
    {"audioChannelsAIFF", 9, 1, "Stereo", 2, off},
    {"audioSampleRateAIFF", 9, 2, "44100Hz", 5, off},
    // OPUS
    {"audioChannelsOPUS", 10, 1, "Stereo", 4, off},
    {"audioBitRateOPUS", 10, 8, "128kbit/s", 13, off},
    {"OPUSVBR", 10, -1, "", 0, on},
    {"OPUSCONSTRAINEDVBR", 10, -1, "", 0, off},
    {"OPUSCBR", 10, -1, "", 0, off},
    {"audioOPUSType", 10, 0, "Auto", 4, off},
    {"audioOPUSFrameDuration", 10, 3, "20 ms", 8, off},
    {"audioOPUSPacketLoss", 10, 0, "Disable", 101, off},
    // WAVPACK (names spelt as the program knows them)
    {"audioChannelsWACPACK", 11, 1, "Stereo", 4, off},
    {"audioSampleRateWAVPACK", 11, 2, "44100Hz", 5, off},
    {"audioCompressionLevelWAVPAC", 11, 1, "Normal", 4, off},
};

class CodecControlDefault : public ::testing::TestWithParam<Expected> {};

TEST_P(CodecControlDefault, TableAndSnapshotAgree)
{
    const Expected& e = GetParam();
    const CodecDefaults::Control* c = CodecDefaults::find(e.name);
    ASSERT_NE(c, nullptr) << e.name;
    EXPECT_EQ(c->page, e.page);

    const CodecSettings s = CodecDefaults::defaults();
    ASSERT_TRUE(s.has(e.name));
    if (e.defaultIndex >= 0) {
        EXPECT_EQ(c->kind, CodecDefaults::Kind::PopupMenu);
        EXPECT_EQ(c->items.size(), e.itemCount);
        EXPECT_EQ(s.index(e.name), e.defaultIndex);
        EXPECT_EQ(s.text(e.name), QString::fromUtf8(e.defaultText));
        for (const QString& item : c->items)
            if (QString::fromUtf8(e.name) != "audioac3ConverterType") {
                EXPECT_FALSE(item.trimmed().isEmpty()) << "empty item offered in " << e.name;
            }
    } else {
        EXPECT_TRUE(c->kind == CodecDefaults::Kind::CheckBox || c->kind == CodecDefaults::Kind::RadioButton);
        EXPECT_EQ(s.checked(e.name), e.checked);
    }
}

INSTANTIATE_TEST_SUITE_P(AllControls, CodecControlDefault, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodecDefaults, TableHoldsExactlyTheKnownControls)
{
    QSet<QString> expected;
    for (const Expected& e : kControls)
        expected.insert(e.name);
    QSet<QString> actual;
    for (const CodecDefaults::Control& c : CodecDefaults::controls())
        if (c.hasValue()) {
            EXPECT_FALSE(actual.contains(c.name)) << "twice: " << c.name.toStdString();
            actual.insert(c.name);
        }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(CodecDefaults::defaults().all().size(), expected.size());
    EXPECT_EQ(CodecDefaults::defaults().page, 0);
}

TEST(CodecDefaults, TwelvePagesInCodecPageOrder)
{
    ASSERT_EQ(CodecDefaults::pages().size(), CodecDefaults::pageCount);
    for (int i = 0; i < CodecDefaults::pageCount; ++i)
        EXPECT_EQ(CodecDefaults::pages()[i].index, i);
}

// Item texts the command builders read as numbers are part of the interface.
TEST(CodecDefaults, ItemsReadAsNumbers)
{
    auto items = [](const char* name) { return CodecDefaults::find(name)->items; };
    EXPECT_EQ(items("audioBitRatewma")[7], "348kbit/s");
    EXPECT_EQ(items("audioBitRatewma")[8], "484kbit/s");
    EXPECT_EQ(items("audioOGGiBlock")[1], "-15");
    EXPECT_EQ(items("audioOGGiBlock")[16], "0");
    EXPECT_EQ(items("audioOPUSFrameDuration")[0], "2.5 ms");
    EXPECT_EQ(items("audioFLACminpartition")[1], "0");
    EXPECT_EQ(items("audioFLACSampleRate")[5], "192000Hz");
    EXPECT_EQ(items("audioWAVRF64")[2], "Always write RF64 header regardless of file size.");

    const QStringList loss = items("audioOPUSPacketLoss");
    EXPECT_EQ(loss[1], "1 %");
    EXPECT_EQ(loss[3], "3 % ");
    EXPECT_EQ(loss[13], "13 % ");
    EXPECT_EQ(loss[93], "93 % ");
    EXPECT_EQ(loss[94], "94 %");
    EXPECT_EQ(loss[100], "100 %");
}

TEST(CodecDefaults, RadioPairsHaveExactlyOneSelected)
{
    for (int page = 0; page < CodecDefaults::pageCount; ++page) {
        int radios = 0, selected = 0;
        for (const CodecDefaults::Control& c : CodecDefaults::controlsOfPage(page))
            if (c.kind == CodecDefaults::Kind::RadioButton) {
                ++radios;
                selected += c.defaultChecked ? 1 : 0;
            }
        if (radios) {
            EXPECT_EQ(selected, 1) << "page " << page;
        }
    }
}

} // namespace
