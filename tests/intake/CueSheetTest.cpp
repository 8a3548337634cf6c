// Reading CUE sheets: names tried, text encodings, keywords, index times and track lengths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "intake/CueSheet.h"

namespace {

// The thirteen-line example: album values first, the later lines indented.
const QStringList kExample = {
    "REM GENRE Rock",
    "REM DATE 1999",
    "PERFORMER \"A/B, C\"",
    "TITLE \"Live, Vol 1\"",
    "FILE \"Live.flac\" WAVE",
    "  TRACK 01 AUDIO",
    "    TITLE \"Intro\"",
    "    PERFORMER \"Guest\"",
    "    INDEX 01 00:00:00",
    "  TRACK 02 AUDIO",
    "    TITLE \"Song, Part 2\"",
    "    INDEX 00 03:20:00",
    "    INDEX 01 03:25:47",
};

TEST(CueSheet, ExampleGivesTwoTracksWithAlbumValues)
{
    const CueSheet::Sheet s = CueSheet::parse(kExample, 600);
    ASSERT_TRUE(s.usable()) << s.problem.toStdString();
    EXPECT_EQ(s.genre, "Rock");
    EXPECT_EQ(s.year, "1999");
    EXPECT_EQ(s.artist, "AB C");
    EXPECT_EQ(s.album, "Live Vol 1");
    ASSERT_EQ(s.tracks.size(), 2);
    const double second = 3 * 60 + 25 + 47 / 75.0;  // the frames are kept
    EXPECT_EQ(s.tracks[0].number, 1);
    EXPECT_EQ(s.tracks[0].title, "Intro");
    EXPECT_DOUBLE_EQ(s.tracks[0].start, 0);
    EXPECT_DOUBLE_EQ(s.tracks[0].length, second);
    EXPECT_EQ(s.tracks[1].number, 2);
    EXPECT_EQ(s.tracks[1].title, "Song Part 2");
    EXPECT_DOUBLE_EQ(s.tracks[1].start, second);
    EXPECT_DOUBLE_EQ(s.tracks[1].length, 600 - second);
    EXPECT_EQ(CueSheet::secondsText(s.tracks[1].start), "205.627");
    EXPECT_EQ(CueSheet::secondsText(s.tracks[1].length), "394.373");
}

TEST(CueSheet, KeywordsOnlyAtTheStartOfALine)
{
    // "Soundtrack Hits" holds "track " but is the album title; lower-case keywords count.
    const QStringList lines = {
        "title \"Soundtrack Hits\"",
        "performer \"Various\"",
        "rem comment \"REM GENRE Jazz\"",
        "file \"x.flac\" wave",
        "track 01 audio",
        "  title Intro",
        "  index 01 00:01:00",
    };
    const CueSheet::Sheet s = CueSheet::parse(lines, 60);
    ASSERT_TRUE(s.usable()) << s.problem.toStdString();
    EXPECT_EQ(s.album, "Soundtrack Hits");
    EXPECT_EQ(s.artist, "Various");
    EXPECT_FALSE(s.hasGenre);
    ASSERT_EQ(s.tracks.size(), 1);
    EXPECT_EQ(s.tracks[0].title, "Intro");  // a bare title keeps its last letter
    EXPECT_DOUBLE_EQ(s.tracks[0].start, 1);
    EXPECT_DOUBLE_EQ(s.tracks[0].length, 59);
}

TEST(CueSheet, SheetWithoutIndex01IsNotSplit)
{
    const QStringList lines = {"TITLE \"Album\"", "TRACK 01 AUDIO", "  TITLE \"One\"", "  INDEX 00 00:00:00"};
    const CueSheet::Sheet s = CueSheet::parse(lines, 100);
    EXPECT_FALSE(s.usable());
    EXPECT_TRUE(s.tracks.isEmpty());
    EXPECT_FALSE(s.problem.isEmpty());
    EXPECT_FALSE(CueSheet::parse({QString()}, 100).usable());
}

TEST(CueSheet, TimesThatDoNotIncreaseAreRefused)
{
    const QStringList lines = {"FILE \"a.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00",
                               "FILE \"b.wav\" WAVE", "TRACK 02 AUDIO", "INDEX 01 00:00:00"};
    const CueSheet::Sheet s = CueSheet::parse(lines, 100);
    EXPECT_FALSE(s.usable());
    EXPECT_FALSE(s.problem.isEmpty());
}

TEST(CueSheet, LastTrackRunsToTheEndWhenTheDurationIsUnknown)
{
    const QStringList lines = {"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 01 01:00:00"};
    const CueSheet::Sheet s = CueSheet::parse(lines, 0);
    ASSERT_TRUE(s.usable());
    EXPECT_DOUBLE_EQ(s.tracks[0].length, 60);
    EXPECT_LT(s.tracks[1].length, 0);
}

TEST(CueSheet, TrackWithoutIndexLendsNoTitle)
{
    const QStringList lines = {"TRACK 01 AUDIO", "TITLE \"Lost\"", "TRACK 02 AUDIO", "INDEX 01 00:00:00"};
    const CueSheet::Sheet s = CueSheet::parse(lines, 10);
    ASSERT_EQ(s.tracks.size(), 1);
    EXPECT_EQ(s.tracks[0].number, 1);
    EXPECT_EQ(s.tracks[0].title, "");
}

struct TimeCase {
    const char* text;
    double seconds;
};
class CueTime : public ::testing::TestWithParam<TimeCase> {};
TEST_P(CueTime, MinutesSecondsFrames)
{
    EXPECT_DOUBLE_EQ(CueSheet::timeToSeconds(QString::fromLatin1(GetParam().text)), GetParam().seconds);
}
INSTANTIATE_TEST_SUITE_P(Times, CueTime,
                         ::testing::Values(TimeCase{"00:00:00", 0}, TimeCase{"03:25:47", 205 + 47 / 75.0},
                                           TimeCase{"100:00:00", 6000}, TimeCase{"99:59:00", 5999},
                                           TimeCase{"0:2:74", 2 + 74 / 75.0}, TimeCase{"00:60:00", -1},
                                           TimeCase{"00:00:75", -1}, TimeCase{"1:2", -1}, TimeCase{"", -1},
                                           TimeCase{"aa:bb:cc", -1}));

TEST(CueSheet, Utf8SheetIsReadAsUtf8)
{
    const QByteArray bytes = QByteArray("\xEF\xBB\xBFPERFORMER \"Bj\xC3\xB6rk\"\r\nTITLE \"Caf\xC3\xA9\"\r\n");
    const QStringList lines = CueSheet::splitLines(CueSheet::decode(bytes));
    EXPECT_EQ(lines.value(0), QString::fromUtf8("PERFORMER \"Bj\xC3\xB6rk\""));
    const CueSheet::Sheet s = CueSheet::parse(lines, 0);
    EXPECT_EQ(s.artist, QString::fromUtf8("Bj\xC3\xB6rk"));
    EXPECT_EQ(s.album, QString::fromUtf8("Caf\xC3\xA9"));
}

TEST(CueSheet, OtherBytesAreMacRoman)
{
    // 0x9A o-umlaut, 0x8E e-acute, 0xD5 right single quote, 0xDB euro sign in Mac OS Roman
    const QByteArray bytes("Bj\x9Ark \x8E \xD5 \xDB\rnext");
    const QStringList lines = CueSheet::splitLines(CueSheet::decode(bytes));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("Bj\xC3\xB6rk \xC3\xA9 \xE2\x80\x99 \xE2\x82\xAC"));
    EXPECT_EQ(lines[1], "next");
}

struct CandidateCase {
    const char* file;
    const char* first;
    const char* second;
    const char* prompt;
};
class CueCandidates : public ::testing::TestWithParam<CandidateCase> {};
TEST_P(CueCandidates, OrderByExtension)
{
    const CandidateCase c = GetParam();
    const CueSheet::Candidates cand = CueSheet::candidatesFor(QStringLiteral("/m/") + QString::fromLatin1(c.file));
    if (!c.first) {
        EXPECT_TRUE(cand.paths.isEmpty());
        return;
    }
    EXPECT_EQ(cand.paths, (QStringList{QStringLiteral("/m/") + c.first, QStringLiteral("/m/") + c.second}));
    EXPECT_EQ(cand.promptMessage, QString::fromLatin1(c.prompt));
}
INSTANTIATE_TEST_SUITE_P(
    Extensions, CueCandidates,
    ::testing::Values(CandidateCase{"Album.flac", "Album.cue", "Album.flac.cue", "This .flac file has a .cue file."},
                      CandidateCase{"Song.FLAC", "Song.cue", "Song.FLAC.cue", "This .flac file has a .cue file."},
                      CandidateCase{"Album.wv", "Album.cue", "Album.wv.cue", "This .wv file has a .cue file."},
                      CandidateCase{"Album.ape", "Album.ape.cue", "Album.cue", "This .ape file has a .cue file."},
                      CandidateCase{"Song.mp3", nullptr, nullptr, nullptr},
                      CandidateCase{"NoExtension", nullptr, nullptr, nullptr}));

TEST(CueSheet, FindSheetTakesTheFirstExistingCandidate)
{
    QTemporaryDir dir;
    auto touch = [&](const QString& n) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("Song.cue");
    touch("Song.ape.cue");
    touch("Only.wv.cue");
    touch("Song.mp3.cue");
    EXPECT_EQ(CueSheet::findSheet(dir.filePath("Song.flac")), dir.filePath("Song.cue"));
    EXPECT_EQ(CueSheet::findSheet(dir.filePath("Song.ape")), dir.filePath("Song.ape.cue"));
    EXPECT_EQ(CueSheet::findSheet(dir.filePath("Only.wv")), dir.filePath("Only.wv.cue"));
    EXPECT_EQ(CueSheet::findSheet(dir.filePath("Song.mp3")), QString());
}

} // namespace
