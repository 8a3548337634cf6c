// The disc id from a table of contents, its helpers, and the drive tool's table of contents text.
#include <gtest/gtest.h>

#include "cdimport/DiscId.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct IdCase {
    const char* name;
    QList<quint32> starts;
    qint32 leadout;
    qint32 lastTrack;
    const char* discId;
};

QList<quint32> repeated(quint32 block, int times)
{
    QList<quint32> l;
    for (int i = 0; i < times; ++i)
        l << block;
    return l;
}

void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.lastTrack << " tracks starting at";
    for (const quint32 s : c.starts)
        *os << ' ' << s;
    *os << ", lead-out " << c.leadout << " gives " << c.discId;
}

class DiscIdTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(DiscIdTable, ComputesTheCddbDiscId)
{
    const IdCase& c = GetParam();
    DiscToc toc;
    toc.trackStartBlocks = c.starts;
    toc.leadoutBlock = c.leadout;
    toc.lastTrack = c.lastTrack;
    EXPECT_EQ(globalFunctions::cddbDiscId(toc), QString::fromLatin1(c.discId));
}

// Start seconds 2, 180, 360 (digit sums 2, 9, 9 -> 20 = 0x14); 802 - 2 = 800 s = 0x0320.
const IdCase kThreeTracks{"three_tracks", {150, 13500, 27000}, 60150, 3, "14032003"};

INSTANTIATE_TEST_SUITE_P(
    Tocs, DiscIdTable,
    ::testing::Values(kThreeTracks,
                      // 202 - 2 = 200 s = 0xc8; a checksum below 16 keeps its leading zero.
                      IdCase{"one_track", {150}, 15150, 1, "0200c801"},
                      // 14 x digit sum 18 (99 s) + 3 = 255 -> 00; playing time 200 - 99 = 101 = 0x65; 15 tracks = 0x0f.
                      IdCase{"checksum_255_wraps", repeated(7425, 14) << 225, 15000, 15, "0000650f"},
                      IdCase{"checksum_256_gives_01", repeated(7425, 14) << 300, 15000, 15, "0100650f"},
                      // A start below one second adds nothing.
                      IdCase{"start_below_75", {74}, 7500, 1, "00006401"},
                      // Whole seconds first, then the difference: 100 - 1 = 99, not (7510 - 100) / 75 = 98.
                      IdCase{"first_track_part_way_into_a_second", {100}, 7510, 1, "01006301"},
                      // 70000 s = 0x11170: only the last four digits stay.
                      IdCase{"long_playing_time_keeps_four_digits", {150}, 5250150, 1, "02117001"},
                      IdCase{"hex_digits_lower_case", {150}, 206250, 1, "020abc01"},
                      // 256 tracks cannot be on a disc, but the field keeps two digits whatever it is given.
                      IdCase{"track_count_keeps_two_digits", {150}, 15150, 0x1ab, "0200c8ab"}),
    [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST(HexX, PadsAndCutsToTheWidth)
{
    EXPECT_EQ(globalFunctions::HexX(0x14, 2), "14");
    EXPECT_EQ(globalFunctions::HexX(5, 2), "05");
    EXPECT_EQ(globalFunctions::HexX(0x320, 4), "0320");
    EXPECT_EQ(globalFunctions::HexX(0x12345, 4), "2345");
    EXPECT_EQ(globalFunctions::HexX(256, 2), "00");
    EXPECT_EQ(globalFunctions::HexX(0, 4), "0000");
    EXPECT_EQ(globalFunctions::HexX(-1, 4), "ffff");
}

TEST(Add_digits, SumsTheDecimalDigits)
{
    EXPECT_EQ(globalFunctions::Add_digits(0), 0u);
    EXPECT_EQ(globalFunctions::Add_digits(9), 9u);
    EXPECT_EQ(globalFunctions::Add_digits(180), 9u);
    EXPECT_EQ(globalFunctions::Add_digits(802), 10u);
    EXPECT_EQ(globalFunctions::Add_digits(4294967295u), 57u);
}

TEST(DiscTocText, ReadsTheDriveToolsTableOfContents)
{
    const auto toc = DiscTocText::parse(QStringLiteral("3 150 13500 27000 60150\n"));
    ASSERT_TRUE(toc.has_value());
    EXPECT_EQ(toc->lastTrack, 3);
    EXPECT_EQ(toc->leadoutBlock, 60150);
    EXPECT_EQ(toc->trackStartBlocks, (QList<quint32>{150, 13500, 27000}));
    EXPECT_EQ(globalFunctions::cddbDiscId(*toc), kThreeTracks.discId);

    const auto spaced = DiscTocText::parse(QStringLiteral("  1\t150   15150  "));
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(spaced->trackStartBlocks, (QList<quint32>{150}));
}

TEST(DiscTocText, RejectsTextOfAnotherShape)
{
    for (const char* text : {"", "0 150", "3 150 13500 60150", "3 150 13500 27000 60150 70000", "x 150 300", "1 -5 100",
                             "1 150 99999999999", "100 150 300", "cd-discid: /dev/sr0: No medium found"})
        EXPECT_FALSE(DiscTocText::parse(QString::fromLatin1(text)).has_value()) << text;
}

} // namespace
