/*
 * Checks the codec panel's table of controls, and the snapshot made from it, against the
 * descriptors and against literal values. The first test takes each descriptor from
 * everyCodecKey(), finds its control by name in both places and compares page, kind, items and
 * starting value. The others fix texts, item counts, page order and radio selection as literals,
 * because a table and descriptors that changed together would still agree with each other. The
 * tests only read, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "CodecKeyList.h"
#include "codecs/CodecDefaults.h"

namespace {

// Every control of the twelve pages, as its descriptor gives it: the table and the snapshot of a first start agree
// with it, and a pop-up menu offers no empty item.
TEST(CodecDefaults, TableAndSnapshotAgreeWithEachDescriptor)
{
    const CodecSettings s = CodecDefaults::defaults();
    for (const AnyCodecKey& key : everyCodecKey()) {
        const QString name = QString::fromLatin1(controlOf(key));
        // Adds the control's name to any failure in this round of the loop.
        SCOPED_TRACE(name.toStdString());
        const CodecDefaults::Control* c = CodecDefaults::find(name);
        // An ASSERT, since the pointer is dereferenced below; it ends the whole test at the first
        // missing control.
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(s.has(name));
        if (auto* k = std::get_if<const CodecMenuKey*>(&key)) {
            EXPECT_EQ(c->page, (*k)->page);
            EXPECT_EQ(c->kind, CodecDefaults::Kind::PopupMenu);
            // Both bounds are checked before at(), which must not be given an index outside the
            // list.
            ASSERT_GE((*k)->initial, 0);
            ASSERT_LT((*k)->initial, c->items.size());
            EXPECT_EQ(s.index(name), (*k)->initial);
            EXPECT_EQ(s.text(name), c->items.at((*k)->initial));
            // Blank items are let through for audioac3ConverterType alone.
            for (const QString& item : c->items)
                if (name != "audioac3ConverterType") {
                    EXPECT_FALSE(item.trimmed().isEmpty()) << "empty item offered";
                }
        } else {
            // The variant has two alternatives, so a key that is no menu is a button and std::get
            // cannot throw.
            const CodecButtonKey& b = *std::get<const CodecButtonKey*>(key);
            EXPECT_EQ(c->page, b.page);
            EXPECT_TRUE(c->kind == CodecDefaults::Kind::CheckBox || c->kind == CodecDefaults::Kind::RadioButton);
            EXPECT_EQ(s.checked(name), b.initial);
        }
    }
}

// The first start's texts and item counts the rest of the program relies on.
TEST(CodecDefaults, FirstStartTexts)
{
    const CodecSettings s = CodecDefaults::defaults();
    const struct {
        const CodecMenuKey& key;
        const char* text;
        int items;
    } cases[] = {
        {CodecKeys::audioMP3BitRate, "128kbit/s", 7},
        {CodecKeys::audioAACStereoMode, "Auto", 3}, // no empty padding item
        {CodecKeys::audioOGGChannels, "Stereo", 2}, // no empty third channel item
        {CodecKeys::audioFLACprecision, "15", 16},
        {CodecKeys::audioAC3SampleRate, "44100Hz", 3},
        {CodecKeys::audioac3downmix, "Disable", 3},
        {CodecKeys::audioBitRatemp2, "128kbit/s", 8},
        {CodecKeys::audioBitRateOPUS, "128kbit/s", 13},
        {CodecKeys::audioOPUSFrameDuration, "20 ms", 8},
        {CodecKeys::audioOPUSPacketLoss, "Disable", 101},
        {CodecKeys::audioCompressionLevelWAVPAC, "Normal", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.control);
        EXPECT_EQ(s.text(CodecKeys::control(c.key)), QString::fromUtf8(c.text));
        // For audioOPUSPacketLoss the 101 items are "Disable" at index 0 and one for each
        // percentage from 1 to 100.
        EXPECT_EQ(CodecKeys::items(c.key).size(), c.items);
    }
}

TEST(CodecDefaults, TableHoldsEachControlOnce)
{
    QSet<QString> actual;
    for (const CodecDefaults::Control& c : CodecDefaults::controls())
        if (c.hasValue()) {
            // Tested before the insert, because a set silently swallows a repeated name.
            EXPECT_FALSE(actual.contains(c.name)) << "twice: " << c.name.toStdString();
            EXPECT_TRUE(c.menuKey || c.buttonKey) << "no descriptor: " << c.name.toStdString();
            actual.insert(c.name);
        }
    // The set counts distinct names and the list counts descriptors, so a descriptor used twice
    // would make the sizes differ.
    EXPECT_EQ(actual.size(), everyCodecKey().size());
    EXPECT_EQ(CodecDefaults::defaults().all().size(), actual.size());
    EXPECT_EQ(CodecDefaults::defaults().page, 0);
}

TEST(CodecDefaults, TwelvePagesInCodecPageOrder)
{
    // Must hold before the loop, which indexes pages() up to pageCount.
    ASSERT_EQ(CodecDefaults::pages().size(), CodecDefaults::pageCount);
    for (int i = 0; i < CodecDefaults::pageCount; ++i)
        EXPECT_EQ(CodecDefaults::pages()[i].index, i);
}

// Item texts the command builders read as numbers are part of the interface.
TEST(CodecDefaults, ItemsReadAsNumbers)
{
    // The result of find() is used without a test for null, so pass names that are in the table.
    auto items = [](const char* name) { return CodecDefaults::find(name)->items; };
    EXPECT_EQ(items("audioBitRatewma")[7], "348kbit/s");
    EXPECT_EQ(items("audioBitRatewma")[8], "484kbit/s");
    // The position is not the value here: item 1 reads "-15" and item 16 reads "0", so a builder
    // has to use the text.
    EXPECT_EQ(items("audioOGGiBlock")[1], "-15");
    EXPECT_EQ(items("audioOGGiBlock")[16], "0");
    EXPECT_EQ(items("audioOPUSFrameDuration")[0], "2.5 ms");
    EXPECT_EQ(items("audioFLACminpartition")[1], "0");
    EXPECT_EQ(items("audioFLACSampleRate")[5], "192000Hz");
    EXPECT_EQ(items("audioWAVRF64")[2], "Always write RF64 header regardless of file size.");

    // Some of these texts end in a space and some do not. The comparison is exact, so trimming an
    // item in the table fails here.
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
    // The radio buttons of a page count as one group; a page without any is passed over.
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
