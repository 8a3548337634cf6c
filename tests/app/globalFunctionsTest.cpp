/*
 * Pins small helpers that turn codec pages, byte counts and durations into text, and durations
 * back into seconds. Most tests run a table of inputs and exact results, chosen around limits and
 * malformed input. The codec test also goes through the provider registered in LiveSettings, which
 * is shared state and is cleared at its end. The last test joins the two duration helpers and
 * checks that one undoes the other.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/globalFunctions.h"
#include "app/LiveSettings.h"

using namespace globalFunctions;

TEST(globalFunctions, CodecNameForEveryPage)
{
    const char* const names[] = {"MP3", "AAC", "FLAC", "ALAC", "OGG",  "AC3",
                                 "WAV", "WMA", "MP2",  "AIFF", "OPUS", "WAVPACK"};
    for (int page = 0; page < 12; ++page)
        EXPECT_EQ(codecNameForPage(page), QString::fromLatin1(names[page])) << page;
    // One step outside each end of the valid range 0 to 11 gives an empty name.
    EXPECT_TRUE(codecNameForPage(-1).isEmpty());
    EXPECT_TRUE(codecNameForPage(12).isEmpty());
}

TEST(globalFunctions, DefaultCodecNameFollowsTheCurrentPage)
{
    int page = 11;
    // The lambda holds a reference to the local page, so later assignments reach it without
    // registering again. The provider must be cleared before page goes out of scope.
    LiveSettings::setCodecProvider([&page] {
        CodecSettings s;
        s.page = page;
        return s;
    });
    EXPECT_EQ(getDefaultCodecName(), "WAVPACK");
    page = 1;
    EXPECT_EQ(getDefaultCodecName(), "AAC"); // read afresh on every call
    page = 12;
    EXPECT_EQ(getDefaultCodecName(), "");
    LiveSettings::setCodecProvider({});
}

TEST(globalFunctions, ConvertToMB)
{
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {1, "1.00 Bytes"},
        {1023, "1023.00 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"}, // rounded, not moved to the next unit
        {1048576, "1.00 MB"},
        {5000000, "4.77 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {1099511627776ULL, "1.00 TB"},
        {std::numeric_limits<quint64>::max(), "16777216.00 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertToMB(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// "123:04:05" is 123*3600 + 4*60 + 5 = 443045. An unreadable field counts as 0 while the others
// still count.
TEST(globalFunctions, TimeToSeconds3ReadsFieldsFromTheRight)
{
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"01:02:03", 3723},
        {"00:03:25", 205},
        {"123:04:05", 443045},
        {"03:25", 205}, // minutes and seconds only
        {"7", 7},
        {"", 0},
        {"00:03:25.47", 205}, // a fraction of a second is dropped
        {"0:3:5", 185},
        {"25:01:01", 90061},
        {"N/A", 0},
        {"aa:03:25", 205},
        {"01:xx:03", 3603},
        {" 01: 02: 03 ", 3723},
        {":", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeToSeconds3(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

// Hours grow past two digits instead of wrapping into days; negative and non-finite input gives
// zero.
TEST(globalFunctions, secondstoklok2)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {3723, "01:02:03"},  {59, "00:00:59"},           {0, "00:00:00"},        {86399, "23:59:59"},
        {86400, "24:00:00"}, {90061, "25:01:01"},        {360000, "100:00:00"},  {205.9, "00:03:25"},
        {-5, "00:00:00"},    {std::nan(""), "00:00:00"}, {INFINITY, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(secondstoklok2(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(globalFunctions, DurationTextRoundTrip)
{
    // Runs past 360000, where the hours gain a third digit.
    for (qint64 s = 0; s <= 400000; ++s) {
        const QString text = secondstoklok2(double(s));
        ASSERT_EQ(TimeToSeconds3(text), double(s)) << qPrintable(text);
    }
    for (qint64 s : {3600000LL, 35999999LL, 123456789LL})
        EXPECT_EQ(TimeToSeconds3(secondstoklok2(double(s))), double(s));
}
