// Reading CUE sheets: names tried, text encodings, keywords, index times, data tracks, several files, and the
// rows the intake makes of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "CueCodePages.h"
#include "CueSheetFiles.h"
#include "CaseName.h"
#include "intake/CueSheet.h"
#include "intake/IntakeRows.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using CueSheetFiles::encoded;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The path every sheet below is read against unless a case names another image.
const QString kImage = QStringLiteral("/music/Live.flac");

// A sheet given as lines, in UTF-8 with LF endings.
CueSheet::Sheet readLines(const QStringList& lines, double seconds, const QString& image = kImage)
{
    return CueSheet::read(lines.join(QLatin1Char('\n')).toUtf8(), image, seconds);
}

// The thirteen-line example: album values first, the later lines indented.
const QStringList kExample = {
    "REM GENRE Rock",          "REM DATE 1999",    "PERFORMER \"A/B, C\"",       "TITLE \"Live, Vol 1\"",
    "FILE \"Live.flac\" WAVE", "  TRACK 01 AUDIO", "    TITLE \"Intro\"",        "    PERFORMER \"Guest\"",
    "    INDEX 01 00:00:00",   "  TRACK 02 AUDIO", "    TITLE \"Song, Part 2\"", "    INDEX 00 03:20:00",
    "    INDEX 01 03:25:47",
};

TEST(CueSheet, ExampleGivesTwoTracksWithAlbumValues)
{
    const CueSheet::Sheet s = readLines(kExample, 600);
    ASSERT_TRUE(s.usable()) << s.problem.toStdString();
    EXPECT_EQ(s.genre, "Rock");
    EXPECT_EQ(s.year, "1999");
    EXPECT_EQ(s.artist, "AB C");
    EXPECT_EQ(s.album, "Live Vol 1");
    ASSERT_EQ(s.tracks.size(), 2);
    const double second = 3 * 60 + 25 + 47 / 75.0; // the frames are kept
    EXPECT_EQ(s.tracks[0].number, 1);
    EXPECT_EQ(s.tracks[0].title, "Intro");
    EXPECT_DOUBLE_EQ(s.tracks[0].start, 0);
    EXPECT_DOUBLE_EQ(s.tracks[0].length, second);
    EXPECT_EQ(s.tracks[1].number, 2);
    EXPECT_EQ(s.tracks[1].title, "Song Part 2");
    EXPECT_DOUBLE_EQ(s.tracks[1].start, second);
    EXPECT_NEAR(s.tracks[1].length, 600 - second, 1e-6); // to the microsecond
    EXPECT_EQ(CueSheet::secondsText(s.tracks[1].start), "205.627");
    EXPECT_EQ(CueSheet::secondsText(s.tracks[1].length), "394.373");
}

TEST(CueSheet, KeywordsOnlyAtTheStartOfALine)
{
    // "Soundtrack Hits" holds "track " but is the album title; lower-case keywords count.
    const QStringList lines = {
        "title \"Soundtrack Hits\"", "performer \"Various\"", "rem comment \"REM GENRE Jazz\"",
        "file \"x.flac\" wave",      "track 01 audio",        "  title Intro",
        "  index 01 00:01:00",
    };
    const CueSheet::Sheet s = readLines(lines, 60);
    ASSERT_TRUE(s.usable()) << s.problem.toStdString();
    EXPECT_EQ(s.album, "Soundtrack Hits");
    EXPECT_EQ(s.artist, "Various");
    EXPECT_FALSE(s.hasGenre);
    ASSERT_EQ(s.tracks.size(), 1);
    EXPECT_EQ(s.tracks[0].title, "Intro"); // a bare title keeps its last letter
    EXPECT_DOUBLE_EQ(s.tracks[0].start, 1);
    EXPECT_DOUBLE_EQ(s.tracks[0].length, 59);
}

TEST(CueSheet, LastTrackRunsToTheEndWhenTheDurationIsUnknown)
{
    const QStringList lines = {"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 01 01:00:00"};
    const CueSheet::Sheet s = readLines(lines, 0);
    ASSERT_TRUE(s.usable());
    EXPECT_DOUBLE_EQ(s.tracks[0].length, 60);
    EXPECT_LT(s.tracks[1].length, 0);
}

TEST(CueSheet, TrackWithoutIndexLendsNoTitle)
{
    const QStringList lines = {"TRACK 01 AUDIO", "TITLE \"Lost\"", "TRACK 02 AUDIO", "INDEX 01 00:00:00"};
    const CueSheet::Sheet s = readLines(lines, 10);
    ASSERT_EQ(s.tracks.size(), 1);
    EXPECT_EQ(s.tracks[0].number, 1);
    EXPECT_EQ(s.tracks[0].title, "");
}

struct TimeCase {
    const char* text;
    double seconds;
};
void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << TestSupport::quoted(c.text);
    if (c.seconds < 0)
        *os << " is no time";
    else
        *os << " gives " << c.seconds << " s";
}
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
                                           TimeCase{"aa:bb:cc", -1}, TimeCase{"03:25.500", -1}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                             return TestSupport::caseName(info.param.text); // "03_25_47"
                         });

// --- Sheets as rippers write them, read into the rows the intake adds ---------------------------------------------

// A French album with Latin-1 letters only, as most Windows rippers write it: CATALOG, REM, ISRC, FLAGS lines,
// INDEX 00 and 02, a track PERFORMER, and a FILE line that names the rip's first name of the image.
const char* kFrench = "REM GENRE \"Chanson française\"\n"
                      "REM DATE 1996\n"
                      "REM DISCID 8A0B3C0D\n"
                      "REM COMMENT \"ExactAudioCopy v1.6\"\n"
                      "CATALOG 0724383924123\n"
                      "PERFORMER \"Édith Piaf\"\n"
                      "TITLE \"Succès éternels à l'Olympia\"\n"
                      "FILE \"Édith Piaf - Succès éternels.wav\" WAVE\n"
                      "  TRACK 01 AUDIO\n"
                      "    TITLE \"Non, je ne regrette rien\"\n"
                      "    PERFORMER \"Édith Piaf et les Compagnons\"\n"
                      "    ISRC FRZ036000123\n"
                      "    FLAGS DCP\n"
                      "    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n"
                      "    TITLE \"L'Hymne à l'amour\"\n"
                      "    INDEX 00 02:20:00\n"
                      "    INDEX 01 02:22:00\n"
                      "  TRACK 03 AUDIO\n"
                      "    TITLE \"Café des délices, été 1950\"\n"
                      "    INDEX 01 05:50:30\n"
                      "    INDEX 02 06:10:00\n"
                      "  TRACK 04 AUDIO\n"
                      "    TITLE \"Mon légionnaire à côté de la fenêtre\"\n"
                      "    INDEX 01 09:00:00\n";

// The same album with the letters only Windows-1252 has: curly apostrophes, the œ ligature, the en dash.
const char* kFrenchWindows = "REM GENRE \"Chanson française\"\n"
                             "REM DATE 1996\n"
                             "PERFORMER \"Édith Piaf\"\n"
                             "TITLE \"Succès éternels – à l’Olympia\"\n"
                             "FILE \"Édith Piaf.wav\" WAVE\n"
                             "  TRACK 01 AUDIO\n"
                             "    TITLE \"Non, je ne regrette rien\"\n"
                             "    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n"
                             "    TITLE \"L’Hymne à l’amour\"\n"
                             "    INDEX 01 02:22:00\n"
                             "  TRACK 03 AUDIO\n"
                             "    TITLE \"Café des délices – été 1950\"\n"
                             "    INDEX 01 05:50:30\n"
                             "  TRACK 04 AUDIO\n"
                             "    TITLE \"Mon cœur est un violon\"\n"
                             "    INDEX 01 09:00:00\n";

const char* kRussian = "REM GENRE \"Русский рок\"\n"
                       "REM DATE 1988\n"
                       "PERFORMER \"Кино\"\n"
                       "TITLE \"Группа крови\"\n"
                       "FILE \"Кино - Группа крови.wav\" WAVE\n"
                       "  TRACK 01 AUDIO\n"
                       "    TITLE \"Группа крови\"\n"
                       "    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n"
                       "    TITLE \"Закрой за мной дверь, я ухожу\"\n"
                       "    INDEX 01 04:46:00\n"
                       "  TRACK 03 AUDIO\n"
                       "    TITLE \"Война\"\n"
                       "    INDEX 01 09:02:00\n"
                       "  TRACK 04 AUDIO\n"
                       "    TITLE \"Спокойная ночь\"\n"
                       "    INDEX 01 13:05:00\n";

const char* kJapanese = "REM GENRE \"J-Pop\"\n"
                        "REM DATE 1999\n"
                        "PERFORMER \"宇多田ヒカル\"\n"
                        "TITLE \"ファースト・ラヴ\"\n"
                        "FILE \"宇多田ヒカル - ファースト・ラヴ.wav\" WAVE\n"
                        "  TRACK 01 AUDIO\n"
                        "    TITLE \"オートマティック\"\n"
                        "    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n"
                        "    TITLE \"愛のために\"\n"
                        "    INDEX 01 05:25:00\n"
                        "  TRACK 03 AUDIO\n"
                        "    TITLE \"甘いワナ\"\n"
                        "    INDEX 01 10:30:00\n"
                        "  TRACK 04 AUDIO\n"
                        "    TITLE \"ファースト・ラヴ\"\n"
                        "    INDEX 01 15:05:00\n";

// Album values that change after a track's INDEX 01 line: each row takes those that stood at its own.
const char* kTagsAfterIndex = "REM GENRE Rock\n"
                              "REM DATE 2009\n"
                              "PERFORMER \"Band\"\n"
                              "TITLE \"Album\"\n"
                              "FILE \"Live.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n"
                              "    TITLE \"One\"\n"
                              "    INDEX 01 00:00:00\n"
                              "REM DATE 2010\n"
                              "  TRACK 02 AUDIO\n"
                              "    TITLE \"Two\"\n"
                              "    INDEX 01 01:00:00\n"
                              "    TITLE \"Track 02 Title Tag\"\n"
                              "    REM GENRE \"Jazz\"\n"
                              "  TRACK 03 AUDIO\n"
                              "    TITLE \"Three\"\n"
                              "    INDEX 01 02:00:00\n"
                              "REM DATE 2011\n"
                              "PERFORMER \"Other/Band, X\"\n"
                              "  TRACK 04 AUDIO\n"
                              "    INDEX 01 03:00:00\n"
                              "REM DATE 2012\n";

// An enhanced CD: the data track after the audio ends the last audio track.
const char* kDataLast = "PERFORMER \"Band\"\n"
                        "TITLE \"Album\"\n"
                        "FILE \"Live.wav\" WAVE\n"
                        "  TRACK 01 AUDIO\n"
                        "    TITLE \"One\"\n"
                        "    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n"
                        "    TITLE \"Two\"\n"
                        "    INDEX 01 03:00:00\n"
                        "  TRACK 03 MODE1/2352\n"
                        "    TITLE \"Data\"\n"
                        "    INDEX 01 08:00:00\n";

// A mixed-mode CD: the data track first; the audio tracks are numbered from 1 among themselves.
const char* kDataFirst = "PERFORMER \"Band\"\n"
                         "TITLE \"Album\"\n"
                         "FILE \"Live.bin\" BINARY\n"
                         "  TRACK 01 MODE2/2336\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    TITLE \"One\"\n"
                         "    INDEX 00 00:28:00\n"
                         "    INDEX 01 00:30:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    TITLE \"Two\"\n"
                         "    INDEX 01 04:00:00\n";

// A data track listed past the end of the image: the audio track before it ends with the image.
const char* kDataPastTheEnd = "FILE \"Live.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n"
                              "    TITLE \"One\"\n"
                              "    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n"
                              "    TITLE \"Two\"\n"
                              "    INDEX 01 05:00:00\n"
                              "  TRACK 03 MODE1/2352\n"
                              "    INDEX 01 11:00:00\n";

// A two-disc release: each FILE's times start again at 0.
const char* kTwoDiscs = "REM GENRE Jazz\n"
                        "REM DATE 1959\n"
                        "PERFORMER \"Quintet\"\n"
                        "TITLE \"Sessions\"\n"
                        "FILE \"CD1.wav\" WAVE\n"
                        "  TRACK 01 AUDIO\n"
                        "    TITLE \"First\"\n"
                        "    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n"
                        "    TITLE \"Second\"\n"
                        "    INDEX 01 03:00:00\n"
                        "FILE \"CD2.wav\" WAVE\n"
                        "  TRACK 03 AUDIO\n"
                        "    TITLE \"Third\"\n"
                        "    INDEX 01 00:00:00\n"
                        "  TRACK 04 AUDIO\n"
                        "    TITLE \"Fourth\"\n"
                        "    INDEX 01 04:00:00\n";

// Two sides whose times happen to keep rising: still two files.
const char* kTwoSidesRising = "FILE \"Side A.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n"
                              "    TITLE \"A1\"\n"
                              "    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n"
                              "    TITLE \"A2\"\n"
                              "    INDEX 01 03:00:00\n"
                              "FILE \"Side B.wav\" WAVE\n"
                              "  TRACK 03 AUDIO\n"
                              "    TITLE \"B1\"\n"
                              "    INDEX 01 05:00:00\n"
                              "  TRACK 04 AUDIO\n"
                              "    TITLE \"B2\"\n"
                              "    INDEX 01 07:00:00\n";

// One file per track, the gap before a track kept at the end of the file before it.
const char* kFilePerTrack = "TITLE \"Album\"\n"
                            "FILE \"01 One.wav\" WAVE\n"
                            "  TRACK 01 AUDIO\n"
                            "    TITLE \"One\"\n"
                            "    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n"
                            "    TITLE \"Two\"\n"
                            "    INDEX 00 03:58:00\n"
                            "FILE \"02 Two.wav\" WAVE\n"
                            "    INDEX 01 00:00:00\n"
                            "  TRACK 03 AUDIO\n"
                            "    TITLE \"Three\"\n"
                            "    INDEX 00 04:10:00\n"
                            "FILE \"03 Three.wav\" WAVE\n"
                            "    INDEX 01 00:00:00\n";

const char* kTwoNamesForTheImage = "FILE \"Live.wav\" WAVE\n"
                                   "  TRACK 01 AUDIO\n"
                                   "    INDEX 01 00:00:00\n"
                                   "FILE \"LIVE.ape\" WAVE\n"
                                   "  TRACK 02 AUDIO\n"
                                   "    INDEX 01 00:00:00\n";

const char* kMillisecondTime = "FILE \"Live.wav\" WAVE\n"
                               "  TRACK 01 AUDIO\n"
                               "    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n"
                               "    INDEX 01 03:25.500\n";

const char* kPastTheEnd = "FILE \"Live.wav\" WAVE\n"
                          "  TRACK 01 AUDIO\n"
                          "    INDEX 01 00:00:00\n"
                          "  TRACK 02 AUDIO\n"
                          "    INDEX 01 11:00:00\n";

const char* kBackwards = "FILE \"Live.wav\" WAVE\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 01 03:20:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 01:40:00\n";

const char* kDataOnly = "FILE \"Live.bin\" BINARY\n"
                        "  TRACK 01 MODE1/2352\n"
                        "    INDEX 01 00:00:00\n";

// A UTF-8 sheet with one Latin-1 byte in a comment no one reads, as a hand edit in a Western editor leaves it.
QByteArray withStrayByte(const QByteArray& utf8Sheet) { return QByteArray("REM COMMENT \"Caf\xE9\"\r\n") + utf8Sheet; }

// The example with tabs where a ripper may put them: between a command and its fields, and before its lines.
const QByteArray kExampleWithTabs = "REM GENRE\tRock\r\nREM\tDATE 1999\r\nPERFORMER\t\"A/B, C\"\r\n"
                                    "TITLE \t\"Live, Vol 1\"\r\nFILE\t\"Live.flac\"\tWAVE\r\n"
                                    "\tTRACK\t01\tAUDIO\r\n\t\tTITLE\t\"Intro\"\r\n\t\tINDEX\t01\t00:00:00\r\n"
                                    "\tTRACK 02 AUDIO\r\n\t\tTITLE \"Song, Part 2\"\r\n\t\tINDEX 00\t03:20:00\r\n"
                                    "\t\tINDEX 01\t03:25:47\r\n";

// One FILE line per track, as a sheet written for a folder of single tracks: "Track 0001.wav" and on.
QByteArray fileLineSheet(int files)
{
    QByteArray sheet = "TITLE \"Singles\"\r\n";
    for (int i = 1; i <= files; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(4, '0');
        sheet += "FILE \"Track " + n + ".wav\" WAVE\r\n  TRACK " + QByteArray::number(i) + " AUDIO\r\n    TITLE \"Song "
                 + n + "\"\r\n    INDEX 01 00:00:00\r\n";
    }
    return sheet;
}

struct Row {
    const char* start;
    const char* length; // "" when the image's duration is unknown and the track runs to its end
    const char* title;
    const char* artist;
    const char* album;
    const char* year;
    const char* genre;
};

struct SheetCase {
    const char* name;
    QByteArray bytes;
    const char* image; // the file name of the image
    double seconds;    // its duration
    QList<Row> rows;
    const char* problem = ""; // for a sheet that is refused: what the message holds
};

// What the probe found in the image: the rows keep it where the sheet gives no value.
ProbeResult imageProbe()
{
    ProbeResult p;
    p.artist = QStringLiteral("Probe Artist");
    p.album = QStringLiteral("Probe Album");
    p.year = QStringLiteral("2001");
    p.genre = QStringLiteral("Probe Genre");
    p.codec = QStringLiteral("FLAC");
    p.channels = QStringLiteral("Stereo");
    p.audioMapNumber = QStringLiteral("0");
    return p;
}

void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.bytes.size() << " bytes for " << TestSupport::quoted(c.image) << " of " << c.seconds
        << " s give ";
    if (*c.problem)
        *os << "the problem " << TestSupport::quoted(c.problem);
    else
        *os << c.rows.size() << " rows";
}

class CueSheets : public ::testing::TestWithParam<SheetCase> {};

// The sheet read as the intake reads it, then the rows made of it.
TEST_P(CueSheets, RowsOfEverySheet)
{
    const SheetCase& c = GetParam();
    const QString image = QStringLiteral("/music/") + u(c.image);
    const CueSheet::Sheet sheet = CueSheet::read(c.bytes, image, c.seconds);
    if (*c.problem) {
        EXPECT_FALSE(sheet.usable());
        EXPECT_TRUE(sheet.problem.contains(u(c.problem))) << sheet.problem.toStdString();
        return;
    }
    ASSERT_TRUE(sheet.usable()) << sheet.problem.toStdString();
    const QList<QueueRow> rows = IntakeRows::trackRows(image, imageProbe(), sheet, IntakeCover{}, "MP3");
    ASSERT_EQ(rows.size(), c.rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QueueRow& r = rows[i];
        const Row& want = c.rows[i];
        EXPECT_EQ(r.sourcePath, image);
        EXPECT_EQ(r[colTrackNumber], QString::number(i + 1));
        EXPECT_EQ(r[colTrackTotal], QString::number(c.rows.size()));
        EXPECT_EQ(r[colSegmentStart], u(want.start));
        EXPECT_EQ(r[colSegmentLength], u(want.length));
        EXPECT_EQ(r[colTitle], u(want.title));
        EXPECT_EQ(r[colArtist], u(want.artist));
        EXPECT_EQ(r[colAlbum], u(want.album));
        EXPECT_EQ(r[colYear], u(want.year));
        EXPECT_EQ(r[colGenre], u(want.genre));
    }
}

const QList<Row> kFrenchRows = {
    {"0", "142", "Non je ne regrette rien", "Édith Piaf", "Succès éternels à l'Olympia", "1996", "Chanson française"},
    {"142", "208.4", "L'Hymne à l'amour", "Édith Piaf", "Succès éternels à l'Olympia", "1996", "Chanson française"},
    {"350.4", "189.6", "Café des délices été 1950", "Édith Piaf", "Succès éternels à l'Olympia", "1996",
     "Chanson française"},
    {"540", "60", "Mon légionnaire à côté de la fenêtre", "Édith Piaf", "Succès éternels à l'Olympia", "1996",
     "Chanson française"},
};
const QList<Row> kFrenchWindowsRows = {
    {"0", "142", "Non je ne regrette rien", "Édith Piaf", "Succès éternels – à l’Olympia", "1996", "Chanson française"},
    {"142", "208.4", "L’Hymne à l’amour", "Édith Piaf", "Succès éternels – à l’Olympia", "1996", "Chanson française"},
    {"350.4", "189.6", "Café des délices – été 1950", "Édith Piaf", "Succès éternels – à l’Olympia", "1996",
     "Chanson française"},
    {"540", "60", "Mon cœur est un violon", "Édith Piaf", "Succès éternels – à l’Olympia", "1996", "Chanson française"},
};
const QList<Row> kRussianRows = {
    {"0", "286", "Группа крови", "Кино", "Группа крови", "1988", "Русский рок"},
    {"286", "256", "Закрой за мной дверь я ухожу", "Кино", "Группа крови", "1988", "Русский рок"},
    {"542", "243", "Война", "Кино", "Группа крови", "1988", "Русский рок"},
    {"785", "215", "Спокойная ночь", "Кино", "Группа крови", "1988", "Русский рок"},
};
const QList<Row> kJapaneseRows = {
    {"0", "325", "オートマティック", "宇多田ヒカル", "ファースト・ラヴ", "1999", "J-Pop"},
    {"325", "305", "愛のために", "宇多田ヒカル", "ファースト・ラヴ", "1999", "J-Pop"},
    {"630", "275", "甘いワナ", "宇多田ヒカル", "ファースト・ラヴ", "1999", "J-Pop"},
    {"905", "295", "ファースト・ラヴ", "宇多田ヒカル", "ファースト・ラヴ", "1999", "J-Pop"},
};

// The example above as a sheet's text, one line each.
const QByteArray kExampleSheet = kExample.join(QLatin1Char('\n')).toUtf8() + '\n';
const QList<Row> kExampleRows = {
    {"0", "205.627", "Intro", "AB C", "Live Vol 1", "1999", "Rock"},
    {"205.627", "394.373", "Song Part 2", "AB C", "Live Vol 1", "1999", "Rock"},
};

const char* kFileLines = "line 1: FILE \"Side A.wav\" WAVE; line 8: FILE \"Side B.wav\" WAVE";

INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSheets,
    ::testing::Values(
        // Encodings: a byte-order mark, then UTF-8, then what the detector names.
        SheetCase{"FrenchUtf8", encoded(kFrench, "UTF-8"), "Live.flac", 600, kFrenchRows},
        SheetCase{"FrenchUtf8Bom", encoded(kFrench, "UTF-8 BOM"), "Live.flac", 600, kFrenchRows},
        SheetCase{"FrenchUtf16LE", encoded(kFrench, "UTF-16LE BOM"), "Live.flac", 600, kFrenchRows},
        SheetCase{"FrenchUtf16BE", encoded(kFrench, "UTF-16BE BOM"), "Live.flac", 600, kFrenchRows},
        SheetCase{"FrenchLatin1", encoded(kFrench, "ISO-8859-1"), "Live.flac", 600, kFrenchRows},
        SheetCase{"FrenchWindows1252", encoded(kFrenchWindows, "windows-1252"), "Live.flac", 600, kFrenchWindowsRows},
        SheetCase{"FrenchWindows1252Utf16LE", encoded(kFrenchWindows, "UTF-16LE BOM"), "Live.flac", 600,
                  kFrenchWindowsRows},
        SheetCase{"RussianWindows1251", encoded(kRussian, "windows-1251"), "Live.flac", 1000, kRussianRows},
        SheetCase{"RussianUtf8", encoded(kRussian, "UTF-8"), "Live.flac", 1000, kRussianRows},
        SheetCase{"RussianUtf16BE", encoded(kRussian, "UTF-16BE BOM"), "Live.flac", 1000, kRussianRows},
        SheetCase{"JapaneseShiftJis", encoded(kJapanese, "Shift_JIS"), "Live.flac", 1200, kJapaneseRows},
        SheetCase{"JapaneseUtf8Bom", encoded(kJapanese, "UTF-8 BOM"), "Live.flac", 1200, kJapaneseRows},
        SheetCase{"JapaneseUtf16LE", encoded(kJapanese, "UTF-16LE BOM"), "Live.flac", 1200, kJapaneseRows},
        // Without a byte-order mark: UTF-16 in either order, told by its zero bytes.
        SheetCase{"FrenchUtf16LEWithoutMark", encoded(kFrench, "UTF-16LE"), "Live.flac", 600, kFrenchRows},
        SheetCase{"FrenchUtf16BEWithoutMark", encoded(kFrench, "UTF-16BE"), "Live.flac", 600, kFrenchRows},
        SheetCase{"RussianUtf16BEWithoutMark", encoded(kRussian, "UTF-16BE"), "Live.flac", 1000, kRussianRows},
        SheetCase{"JapaneseUtf16LEWithoutMark", encoded(kJapanese, "UTF-16LE"), "Live.flac", 1200, kJapaneseRows},
        // UTF-8 with a stray legacy byte: still UTF-8.
        SheetCase{"FrenchUtf8StrayByte", withStrayByte(encoded(kFrench, "UTF-8")), "Live.flac", 600, kFrenchRows},
        SheetCase{"RussianUtf8StrayByte", withStrayByte(encoded(kRussian, "UTF-8")), "Live.flac", 1000, kRussianRows},
        SheetCase{"JapaneseUtf8StrayByte", withStrayByte(encoded(kJapanese, "UTF-8")), "Live.flac", 1200,
                  kJapaneseRows},
        // Tabs part fields like blanks.
        SheetCase{"ExampleWithTabs", kExampleWithTabs, "Live.flac", 600, kExampleRows},
        // Line endings.
        SheetCase{"ExampleCrLf", encoded(kExampleSheet, "UTF-8", "\r\n"), "Live.flac", 600, kExampleRows},
        SheetCase{"ExampleLf", encoded(kExampleSheet, "UTF-8", "\n"), "Live.flac", 600, kExampleRows},
        SheetCase{"ExampleCr", encoded(kExampleSheet, "UTF-8", "\r"), "Live.flac", 600, kExampleRows},
        SheetCase{"ExampleCrUtf16LE", encoded(kExampleSheet, "UTF-16LE BOM", "\r"), "Live.flac", 600, kExampleRows},
        SheetCase{"UnknownDuration",
                  encoded(kExampleSheet, "UTF-8"),
                  "Live.flac",
                  0,
                  {{"0", "205.627", "Intro", "AB C", "Live Vol 1", "1999", "Rock"},
                   {"205.627", "", "Song Part 2", "AB C", "Live Vol 1", "1999", "Rock"}}},
        // Album values after a track's INDEX 01 change the later rows only.
        SheetCase{"TagsAfterIndex01",
                  encoded(kTagsAfterIndex, "UTF-8"),
                  "Live.flac",
                  300,
                  {{"0", "60", "One", "Band", "Album", "2009", "Rock"},
                   {"60", "60", "Two", "Band", "Album", "2010", "Rock"},
                   {"120", "60", "Three", "Band", "Track 02 Title Tag", "2010", "Jazz"},
                   {"180", "120", "", "OtherBand X", "Track 02 Title Tag", "2011", "Jazz"}}},
        // Data tracks get no row, and the audio track before one ends where it starts.
        SheetCase{"DataTrackLast",
                  encoded(kDataLast, "UTF-8"),
                  "Live.flac",
                  600,
                  {{"0", "180", "One", "Band", "Album", "2001", "Probe Genre"},
                   {"180", "300", "Two", "Band", "Album", "2001", "Probe Genre"}}},
        SheetCase{"DataTrackFirst",
                  encoded(kDataFirst, "UTF-8"),
                  "Live.flac",
                  600,
                  {{"30", "210", "One", "Band", "Album", "2001", "Probe Genre"},
                   {"240", "360", "Two", "Band", "Album", "2001", "Probe Genre"}}},
        SheetCase{"DataTrackPastTheEnd",
                  encoded(kDataPastTheEnd, "UTF-8"),
                  "Live.flac",
                  600,
                  {{"0", "300", "One", "Probe Artist", "Probe Album", "2001", "Probe Genre"},
                   {"300", "300", "Two", "Probe Artist", "Probe Album", "2001", "Probe Genre"}}},
        // Several FILE lines: the tracks of the one that names the image, with their own times.
        SheetCase{"SecondDisc",
                  encoded(kTwoDiscs, "UTF-8"),
                  "cd2.flac",
                  600,
                  {{"0", "240", "Third", "Quintet", "Sessions", "1959", "Jazz"},
                   {"240", "360", "Fourth", "Quintet", "Sessions", "1959", "Jazz"}}},
        SheetCase{"FirstDisc",
                  encoded(kTwoDiscs, "UTF-8"),
                  "CD1.wv",
                  500,
                  {{"0", "180", "First", "Quintet", "Sessions", "1959", "Jazz"},
                   {"180", "320", "Second", "Quintet", "Sessions", "1959", "Jazz"}}},
        SheetCase{"SideAOfRisingTimes",
                  encoded(kTwoSidesRising, "UTF-8"),
                  "Side A.flac",
                  290,
                  {{"0", "180", "A1", "Probe Artist", "Probe Album", "2001", "Probe Genre"},
                   {"180", "110", "A2", "Probe Artist", "Probe Album", "2001", "Probe Genre"}}},
        SheetCase{"SideBOfRisingTimes",
                  encoded(kTwoSidesRising, "UTF-8"),
                  "side b.ape",
                  600,
                  {{"300", "120", "B1", "Probe Artist", "Probe Album", "2001", "Probe Genre"},
                   {"420", "180", "B2", "Probe Artist", "Probe Album", "2001", "Probe Genre"}}},
        SheetCase{"ThousandsOfFileLines",
                  fileLineSheet(3000),
                  "Track 2500.flac",
                  250,
                  {{"0", "250", "Song 2500", "Probe Artist", "Singles", "2001", "Probe Genre"}}},
        // A track of exactly 327 s between starts whose seconds differ by a hair in floating point.
        SheetCase{"LengthInWholeFrames",
                  "FILE \"Live.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 03:05:04\n"
                  " TRACK 02 AUDIO\n  INDEX 01 08:32:04\n",
                  "Live.flac",
                  600,
                  {{"185.053", "327", "", "Probe Artist", "Probe Album", "2001", "Probe Genre"},
                   {"512.053", "87.947", "", "Probe Artist", "Probe Album", "2001", "Probe Genre"}}},
        SheetCase{"FilePerTrack",
                  encoded(kFilePerTrack, "UTF-8"),
                  "02 Two.flac",
                  250,
                  {{"0", "250", "Two", "Probe Artist", "Album", "2001", "Probe Genre"}}},
        // Refusals name the line and what was expected, or the FILE lines.
        SheetCase{"NoFileNamesTheImage",
                  encoded(kTwoSidesRising, "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "The .cue file lists several files and none of them is \"Live.flac\""},
        SheetCase{"NoFileNamesTheImageListsThem", encoded(kTwoSidesRising, "UTF-8"), "Live.flac", 600, {}, kFileLines},
        SheetCase{"TwoFilesNameTheImage",
                  encoded(kTwoNamesForTheImage, "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "The .cue file lists several files that could be \"Live.flac\": line 1: FILE \"Live.wav\" WAVE; "
                  "line 4: FILE \"LIVE.ape\" WAVE."},
        SheetCase{"ThousandsOfFileLinesNoneIsTheImage",
                  fileLineSheet(3000),
                  "Live.flac",
                  600,
                  {},
                  "\"Live.flac\": line 2: FILE \"Track 0001.wav\" WAVE; line 6: FILE \"Track 0002.wav\" WAVE; line 10: "
                  "FILE \"Track 0003.wav\" WAVE and 2997 more."},
        SheetCase{"MillisecondTime",
                  encoded(kMillisecondTime, "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "Line 5 of the .cue file (\"INDEX 01 03:25.500\") has no time of the form MM:SS:FF"},
        SheetCase{"StartPastTheEnd",
                  encoded(kPastTheEnd, "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "Line 5 of the .cue file (\"INDEX 01 11:00:00\") starts track 02 at 660 s, not before the end of "
                  "\"Live.flac\" (600 s)."},
        SheetCase{"StartGoesBack",
                  encoded(kBackwards, "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "Line 7 of the .cue file (\"INDEX 01 01:40:00\") starts track 03 at 100 s, not after track 02 (at "
                  "200 s)."},
        SheetCase{"OnlyData",
                  encoded(kDataOnly, "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "The .cue file lists no audio track start (INDEX 01)."},
        SheetCase{"NoIndex01",
                  encoded("TITLE \"Album\"\nTRACK 01 AUDIO\n  INDEX 00 00:00:00\n", "UTF-8"),
                  "Live.flac",
                  600,
                  {},
                  "The .cue file lists no audio track start (INDEX 01)."},
        SheetCase{"Empty", QByteArray(), "Live.flac", 600, {}, "The .cue file lists no audio track start"}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// The sheet's album values as it leaves them: the split leaves them in the probe's place.
TEST(CueSheet, SheetKeepsItsLastAlbumValues)
{
    const CueSheet::Sheet s = CueSheet::read(encoded(kTagsAfterIndex, "UTF-8"), kImage, 300);
    ASSERT_TRUE(s.usable());
    EXPECT_EQ(s.year, "2012");
    EXPECT_EQ(s.genre, "Jazz");
    EXPECT_EQ(s.artist, "OtherBand X");
    EXPECT_EQ(s.album, "Track 02 Title Tag");
}

// Track lengths come from the sheet's frames, and from the image's length for the last track, without falling a
// hair short of a whole second: the row shows the whole second.
TEST(CueSheet, TrackLengthsAreExact)
{
    const struct {
        const char* sheet;
        double imageSeconds;
        const char* duration; // of the first row
        const char* seconds;
    } cases[] = {
        // 512.0533... - 185.0533... is 326.99999999999994 in floating point
        {"TRACK 01 AUDIO\nINDEX 01 03:05:04\nTRACK 02 AUDIO\nINDEX 01 08:32:04\n", 600, "00:05:27", "327"},
        // the image's probed length: 332.16 - 5.16 is 326.99999999999994
        {"TRACK 01 AUDIO\nINDEX 01 00:05:12\n", 5 * 60 + 32.16, "00:05:27", "327"},
        {"TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 05:26:74\n", 600, "00:05:26", "326"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        const CueSheet::Sheet sheet = CueSheet::read(c.sheet, kImage, c.imageSeconds);
        ASSERT_TRUE(sheet.usable()) << sheet.problem.toStdString();
        const QList<QueueRow> rows = IntakeRows::trackRows(kImage, imageProbe(), sheet, IntakeCover{}, "MP3");
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows[0][colDuration], c.duration);
        EXPECT_EQ(rows[0][colDurationSeconds], c.seconds);
    }
}

// A sheet for thousands of files that names none of them the image: the problem names a few FILE lines, the
// details list all of them, one a line.
TEST(CueSheet, ManyFileLinesAreNamedBrieflyAndListedInFull)
{
    const CueSheet::Sheet s = CueSheet::read(fileLineSheet(2000), kImage, 600);
    ASSERT_FALSE(s.usable());
    EXPECT_LT(s.problem.size(), 300) << s.problem.toStdString();
    EXPECT_TRUE(s.problem.endsWith(" and 1997 more.")) << s.problem.toStdString();
    const QStringList details = s.details.split(QLatin1Char('\n'));
    ASSERT_EQ(details.size(), 2000);
    EXPECT_EQ(details.first(), "line 2: FILE \"Track 0001.wav\" WAVE");
    EXPECT_EQ(details.last(), "line 7998: FILE \"Track 2000.wav\" WAVE");

    // A few FILE lines are named in full, with no details.
    const CueSheet::Sheet few = CueSheet::read(fileLineSheet(4), kImage, 600);
    EXPECT_TRUE(few.problem.endsWith("line 14: FILE \"Track 0004.wav\" WAVE.")) << few.problem.toStdString();
    EXPECT_TRUE(few.details.isEmpty());
}

// Short sheets in one language each, written in the code page of that language's Windows: the text comes back as
// written. The detector often names a neighbouring Latin page for a Western sheet, and the Western page must win
// there without taking the letters of Central European, Baltic or Turkish sheets.
struct LanguageCase {
    const char* name;
    const char* encoding;
    const char* performer;
    const char* album;
    const char* title;
};
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name << " in " << c.encoding << ": " << TestSupport::quoted(c.performer) << ", "
        << TestSupport::quoted(c.album) << ", " << TestSupport::quoted(c.title);
}
class CueLanguages : public ::testing::TestWithParam<LanguageCase> {};
TEST_P(CueLanguages, ReadAsWritten)
{
    const LanguageCase& c = GetParam();
    const QByteArray sheet =
        QByteArray("REM GENRE Classic\nPERFORMER \"") + c.performer + "\"\nTITLE \"" + c.album
        + "\"\nFILE \"Album.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"" + c.title
        + "\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 03:00:00\n";
    const CueSheet::Sheet s = CueSheet::read(encoded(sheet, c.encoding), kImage, 600);
    ASSERT_TRUE(s.usable()) << s.problem.toStdString();
    EXPECT_EQ(s.artist, u(c.performer));
    EXPECT_EQ(s.album, u(c.album));
    ASSERT_EQ(s.tracks.size(), 2);
    EXPECT_EQ(s.tracks[0].title, u(c.title));
}
INSTANTIATE_TEST_SUITE_P(
    Languages, CueLanguages,
    ::testing::Values(
        LanguageCase{"Spanish", "windows-1252", "Bob Dylan", "Street-Legal", "Señor (Tales of Yankee Power)"},
        LanguageCase{"Portuguese", "windows-1252", "Madredeus", "Ainda", "Minha mãe"},
        // A name alone, with a letter no word of its language writes, where the Baltic ISO page reads an apostrophe
        LanguageCase{"Metal", "windows-1252", "Queensrÿche", "Empire", "Silent Lucidity"},
        LanguageCase{"French", "windows-1252", "Édith Piaf", "Succès à l’Olympia", "Mon cœur est un violon"},
        LanguageCase{"German", "windows-1252", "Die Ärzte", "Geräusch", "Straße"},
        LanguageCase{"Swedish", "windows-1252", "Håkan Hellström", "Känn ingen sorg för mig Göteborg", "Ramlar"},
        LanguageCase{"Czech", "windows-1250", "Antonín Dvořák", "Symfonie č. 9", "Z nového světa"},
        LanguageCase{"CzechName", "windows-1250", "Dvořák", "Symphony", "Largo"},
        LanguageCase{"Polish", "windows-1250", "Czesław Niemen", "Łódź", "Dziwny jest ten świat"},
        LanguageCase{"Hungarian", "windows-1250", "Omega", "Gyöngyhajú lány", "Szőke Tisza"},
        LanguageCase{"Latvian", "windows-1257", "Raimonds Pauls", "Dāvāja Māriņa", "Dziesmiņa par laimi"},
        LanguageCase{"Lithuanian", "windows-1257", "Andrius Mamontovas", "Šiaulių naktys", "Ąžuolas"},
        LanguageCase{"Turkish", "windows-1254", "Tarkan", "Ölürüm Sana", "Şımarık"},
        LanguageCase{"Russian", "windows-1251", "Кино", "Группа крови", "Спокойная ночь"},
        LanguageCase{"Greek", "windows-1253", "Μίκης Θεοδωράκης", "Ζορμπάς", "Το τραγούδι της αγάπης"},
        LanguageCase{"GreekIso", "ISO-8859-7", "Μίκης Θεοδωράκης", "Ζορμπάς", "Το τραγούδι της αγάπης"},
        LanguageCase{"Japanese", "Shift_JIS", "宇多田ヒカル", "ファースト・ラヴ", "オートマティック"},
        LanguageCase{"Korean", "EUC-KR", "조용필", "창밖의 여자", "단발머리"},
        LanguageCase{"ChineseBig5", "Big5", "周杰倫", "范特西", "愛在西元前"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The sheet of a Western rip whose only letter beyond ASCII is one byte: Windows-1252, not the Nordic or Baltic
// page the detector names for it.
TEST(CueSheet, OneWesternLetterReadsAsWindows1252)
{
    const CueSheet::Text t = CueSheet::decode("TITLE \"Se\xF1or (Tales of Yankee Power)\"\r\n"
                                              "FILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    EXPECT_EQ(t.encoding, "WINDOWS-1252");
    EXPECT_TRUE(t.text.contains(u("Señor (Tales of Yankee Power)"))) << t.text.toStdString();
}

// Stray bytes in a UTF-8 sheet are read in the legacy page, the rest as UTF-8.
TEST(CueSheet, StrayBytesComeInTheLegacyPage)
{
    const CueSheet::Text t = CueSheet::decode(withStrayByte(encoded(kRussian, "UTF-8")));
    EXPECT_EQ(t.encoding, "UTF-8");
    EXPECT_TRUE(t.text.startsWith(u("REM COMMENT \"Café\"\r\nREM GENRE \"Русский рок\""))) << t.text.toStdString();
}

// A Shift-JIS sheet with a comment typed in a Western editor: the comment in Windows-1252, the rest in Shift-JIS,
// not the whole sheet in a page that defines every byte.
TEST(CueSheet, WesternLineInAShiftJisSheet)
{
    const QByteArray sheet = QByteArray("REM COMMENT \"Caf\xE9\"\r\n") + encoded(kJapanese, "Shift_JIS");
    const CueSheet::Text t = CueSheet::decode(sheet);
    EXPECT_EQ(t.encoding, "SHIFT_JIS");
    EXPECT_TRUE(t.text.startsWith(
        u("REM COMMENT \"Café\"\r\nREM GENRE \"J-Pop\"\r\nREM DATE 1999\r\nPERFORMER \"宇多田ヒカル\"")))
        << t.text.toStdString();
}

// Where a legacy sheet comes out in a page, the intake's debug log says why: one line that names every reading tried
// with its weight, so that a wrong pick can be explained from the log.
QStringList debugLines;
void keepDebugLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "quavero.intake") == 0)
        debugLines << message;
}

TEST(CueSheet, LogNamesEveryReadingWithItsWeight)
{
    debugLines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("quavero.intake.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);
    const CueSheet::Text t = CueSheet::decode(encoded(kRussian, "windows-1251"));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(t.encoding, "WINDOWS-1251");
    ASSERT_EQ(debugLines.size(), 1) << debugLines.join('\n').toStdString();
    const QString& line = debugLines.first();
    EXPECT_TRUE(line.contains(QStringLiteral("read as WINDOWS-1251"))) << line.toStdString();
    // The pick first, with its weight and language, then the others, among them the Western reading.
    const QRegularExpression reading(QStringLiteral("readings by weight: WINDOWS-1251 \\d+ \\((ru|uk|be|bg|sr)\\), "));
    EXPECT_TRUE(reading.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("WINDOWS-1252 \\d+ \\(")))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("KOI8-U"))) << line.toStdString();
}

struct EncodingCase {
    const char* sheet;
    const char* encoding;
    const char* named; // what the reading says it used
};
// The sheet of an encoding case by the name of its constant, without the k.
std::string sheetName(const char* sheet)
{
    const std::pair<const char*, const char*> known[] = {
        {kFrench, "French"}, {kFrenchWindows, "FrenchWindows"}, {kRussian, "Russian"}, {kJapanese, "Japanese"}};
    for (const auto& [text, name] : known) {
        if (sheet == text)
            return name;
    }
    return "Sheet";
}
void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << sheetName(c.sheet) << " in " << c.encoding << ", read as " << c.named;
}
class CueEncodings : public ::testing::TestWithParam<EncodingCase> {};

// The text as written, and the encoding it was read in.
TEST_P(CueEncodings, TextComesBackAsWritten)
{
    const EncodingCase c = GetParam();
    const CueSheet::Text t = CueSheet::decode(encoded(c.sheet, c.encoding));
    EXPECT_EQ(t.encoding.toUpper(), QString::fromLatin1(c.named).toUpper());
    EXPECT_EQ(CueSheet::splitLines(t.text), CueSheet::splitLines(u(c.sheet).replace('\n', "\r\n")));
}
INSTANTIATE_TEST_SUITE_P(Encodings, CueEncodings,
                         ::testing::Values(EncodingCase{kFrench, "UTF-8", "UTF-8"},
                                           EncodingCase{kFrench, "UTF-8 BOM", "UTF-8"},
                                           EncodingCase{kFrench, "UTF-16LE BOM", "UTF-16LE"},
                                           EncodingCase{kFrench, "UTF-16BE BOM", "UTF-16BE"},
                                           EncodingCase{kFrenchWindows, "windows-1252", "WINDOWS-1252"},
                                           EncodingCase{kRussian, "windows-1251", "WINDOWS-1251"},
                                           EncodingCase{kJapanese, "Shift_JIS", "SHIFT_JIS"}),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) {
                             return sheetName(info.param.sheet) + '_' + TestSupport::caseName(info.param.encoding);
                         });

// Kinds of sheets that a reading in the wrong page once took from their writers, each with a real text: the sheet
// comes back exactly as written. An English compilation of three titles, with the text in the album, in a comment
// or as the middle title, in the page given; "UTF-8+windows-1252": the sheet in UTF-8 but for its comment.
struct ClassCase {
    const char* name;
    const char* page;
    const char* album;
    const char* comment;
    const char* title;
};
void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << c.name << " in " << c.page << ": " << TestSupport::quoted(c.album) << ", " << TestSupport::quoted(c.comment)
        << ", " << TestSupport::quoted(c.title);
}
class CueMisreadKinds : public ::testing::TestWithParam<ClassCase> {};
TEST_P(CueMisreadKinds, ReadAsWritten)
{
    const ClassCase& c = GetParam();
    const QByteArray comment = QByteArray("REM COMMENT \"") + c.comment + "\"\n";
    const QByteArray rest = QByteArray("PERFORMER \"Various Artists\"\nTITLE \"") + c.album
                            + "\"\nFILE \"Hits.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Wonderwall\"\n"
                              "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \""
                            + c.title
                            + "\"\n    INDEX 01 04:00:00\n  TRACK 03 AUDIO\n    TITLE \"Bitter Sweet "
                              "Symphony\"\n    INDEX 01 08:00:00\n";
    const bool mixed = qstrcmp(c.page, "UTF-8+windows-1252") == 0;
    const QByteArray bytes =
        mixed ? encoded(comment, "windows-1252") + encoded(rest, "UTF-8") : encoded(comment + rest, c.page);
    const CueSheet::Text t = CueSheet::decode(bytes);
    EXPECT_EQ(CueSheet::splitLines(t.text), CueSheet::splitLines(u(comment + rest))) << t.encoding.toStdString();
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, CueMisreadKinds,
    ::testing::Values(
        // Signs in a Western sheet, which the Central European ISO page reads as letters ("Š", "ą", "Ť").
        ClassCase{"SignInAlbum", "windows-1252", "Trans Europa Express ©", "EAC", "Europe Endless"},
        ClassCase{"SignInComment", "windows-1252", "Definitely Maybe", "Creation Records © 2004", "Supersonic"},
        ClassCase{"ElisionInComment", "windows-1252", "Republikken Botswana", "Fin d’index", "Avbryt-knapp"},
        ClassCase{"LetterNotFraction", "ISO-8859-4", "Pärnu ööd", "EAC", "Litraaž"},
        ClassCase{"SignsBesideSharedLetters", "windows-1252", "Für Elise «Bagatelle» ±", "Aufnahme 1959 ®",
                  "Mondscheinsonate"},
        // A short legacy title whose bytes happen to form UTF-8.
        ClassCase{"UkrainianShortTitle", "windows-1251", "Pisni", "EAC", "Дід"},
        ClassCase{"UkrainianNight", "windows-1251", "Pisni", "EAC", "Ніч"},
        ClassCase{"RussianKoi8", "KOI8-R", "Russkie Pesni", "EAC", "Всё"},
        ClassCase{"ThaiShortTitle", "windows-874", "Hits of the Year", "EAC", "วน"},
        ClassCase{"RussianKoi8ShortTitle", "KOI8-R", "Hits of the Year", "EAC", "Бус"},
        ClassCase{"ChineseShortTitle", "Big5", "Hits of the Year", "EAC", "序"},
        // A KOI8-R sheet whose box-drawing signs KOI8-U reads as Ukrainian letters ("╓" as "є").
        ClassCase{"RussianKoi8Sign", "KOI8-R", "Кино ═ Группа крови", "╓ 1988 Мелодия", "Звезда по имени Солнце"},
        // A UTF-8 sheet with a comment typed in Windows-1252 that has more stray bytes than it has letter bytes.
        ClassCase{"PolishUtf8", "UTF-8+windows-1252", "Hity", "Édition spéciale à Genève", "Chłopcy"},
        ClassCase{"NorwegianUtf8", "UTF-8+windows-1252", "Hits", "Déjà été à Zürich", "Himmelblå"},
        ClassCase{"FrenchUtf8", "UTF-8+windows-1252", "Racine", "Señor Niño año", "Ta fête"},
        ClassCase{"BulgarianUtf8Apostrophe", "UTF-8+windows-1252", "Идиш", "M’diq-Fnideq", "Засегнати пакети: няма"},
        // One title in another language among English titles.
        ClassCase{"ItalianAlone", "windows-1252", "Hits of the Year", "EAC", "Più di te"},
        ClassCase{"ItalianWord", "windows-1252", "Hits of the Year", "EAC", "Sì"},
        ClassCase{"FrenchLoneLetter", "windows-1252", "Hits of the Year", "EAC", "À droite"},
        ClassCase{"FinnishWord", "windows-1252", "Hits of the Year", "EAC", "Yö"},
        ClassCase{"SwedishLetter", "windows-1252", "Hits of the Year", "EAC", "Å"},
        ClassCase{"EstonianWord", "ISO-8859-13", "Tõnis Mägi ja sõbrad", "Pärnu 1984", "Maršalli laul"},
        ClassCase{"SwedishShortWord", "windows-1252", "Hits of the Year", "EAC", "Nån"},
        // A Western name that the detector takes for Latin-9, whose letters but a few are Windows-1252's.
        ClassCase{"NorwegianTitle", "windows-1252", "Hits of the Year", "EAC",
                  "Burhønset journalistkarrière skjønnsnemnd"},
        ClassCase{"PolishShortWord", "windows-1250", "Hits of the Year", "EAC", "Żnę"},
        ClassCase{"ChineseAlone", "GB18030", "Hits of the Year", "EAC", "月亮代表我的心"},
        ClassCase{"KoreanAlone", "EUC-KR", "Hits of the Year", "EAC", "외딴곳"},
        ClassCase{"RussianKoi8Alone", "KOI8-R", "Hits of the Year", "EAC", "Кукушка"}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

// Latin-1 and Windows-1252 agree on every letter of this sheet, so either name reads it right; the letters are
// checked in the table above. Never Mac OS Roman, whose bytes give other letters.
TEST(CueSheet, LatinLettersAreNotReadAsMacRoman)
{
    const CueSheet::Text t = CueSheet::decode(encoded(kFrench, "ISO-8859-1"));
    EXPECT_TRUE(t.encoding == "ISO-8859-1" || t.encoding == "WINDOWS-1252") << t.encoding.toStdString();
    EXPECT_TRUE(t.text.contains(u("Édith Piaf")));
}

// A sheet written on an old Mac, CR line ends: the detector names no Mac OS Roman for it, and its letters weigh it
// right all the same; the tracks, times and text come out as written.
TEST(CueSheet, MacRomanSheetReadsAsWritten)
{
    const CueSheet::Text t = CueSheet::decode(encoded(kFrench, "macintosh", "\r"));
    EXPECT_EQ(t.encoding, "MACINTOSH");
    EXPECT_EQ(CueSheet::splitLines(t.text), CueSheet::splitLines(u(kFrench)));
    const CueSheet::Sheet mac = CueSheet::read(encoded(kFrench, "macintosh", "\r"), kImage, 600);
    const CueSheet::Sheet utf8 = CueSheet::read(encoded(kFrench, "UTF-8"), kImage, 600);
    ASSERT_TRUE(mac.usable()) << mac.problem.toStdString();
    ASSERT_EQ(mac.tracks.size(), utf8.tracks.size());
    EXPECT_EQ(mac.year, "1996");
    for (int i = 0; i < mac.tracks.size(); ++i) {
        EXPECT_DOUBLE_EQ(mac.tracks[i].start, utf8.tracks[i].start);
        EXPECT_DOUBLE_EQ(mac.tracks[i].length, utf8.tracks[i].length);
        EXPECT_EQ(mac.tracks[i].title, utf8.tracks[i].title);
    }
}

// The file a sheet lists, as the split reads its FILE lines: the first one counts.
TEST(CueSheet, ListedFileIsTheFirstFileLinesName)
{
    const struct {
        const char* text;
        const char* file;
    } cases[] = {
        {"TITLE \"x\"\nFILE \"Live at the Hall.flac\" WAVE\nFILE \"Other.flac\" WAVE\n", "Live at the Hall.flac"},
        {"  file Gone.wav wave\r\n", "Gone.wav"},
        {"FILE \"C:\\Rips\\Album.wav\" WAVE\n", "C:\\Rips\\Album.wav"},
        {"FILE bare.wav\n", "bare.wav"},
        {"REM FILE \"not.wav\" WAVE\nFILES x\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CueSheet::listedFile(u(c.text)), u(c.file)) << c.text;
}

struct CandidateCase {
    const char* file;
    const char* first;
    const char* second;
    const char* prompt;
};
void PrintTo(const CandidateCase& c, std::ostream* os)
{
    *os << TestSupport::quoted(c.file);
    if (c.first)
        *os << ": " << TestSupport::quoted(c.first) << " then " << TestSupport::quoted(c.second);
    else
        *os << ": no sheet to look for";
}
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
                      CandidateCase{"NoExtension", nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<CandidateCase>& info) {
        return TestSupport::caseName(info.param.file); // "Album_flac"
    });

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

// Sheets of real records in each code page their rippers write (CueCodePages.h): the text comes back as written, or,
// for the rows that name one, with the known misreading (or as written).
class CueCodePageTable : public ::testing::TestWithParam<CueCodePages::Case> {};
TEST_P(CueCodePageTable, ReadAsWritten)
{
    const CueCodePages::Case& c = GetParam();
    const QByteArray bytes = CueCodePages::sheetBytes(c);
    ASSERT_FALSE(bytes.isEmpty()) << c.page << " cannot hold the sheet";
    const CueSheet::Sheet s = CueSheet::read(bytes, QStringLiteral("/music/Album.flac"), 0);
    ASSERT_TRUE(s.usable()) << s.problem.toStdString();
    ASSERT_EQ(s.tracks.size(), c.record.songs.size());
    // The values in order: performer, album, the songs' titles.
    QStringList read{s.artist, s.album},
        written{CueCodePages::asRead(c.record.performer), CueCodePages::asRead(c.record.album)};
    for (int i = 0; i < s.tracks.size(); ++i) {
        read << s.tracks[i].title;
        written << CueCodePages::asRead(c.record.songs[i].title);
    }
    if (!c.knownMisreading) {
        EXPECT_EQ(read, written);
        return;
    }
    // Two pages of one script may give two good texts of which the letters cannot tell the written one: the row
    // names the other, and either reading passes.
    const auto wrong = std::mismatch(read.cbegin(), read.cend(), written.cbegin());
    if (wrong.first != read.cend()) {
        EXPECT_EQ(*wrong.first, u(c.knownMisreading));
    }
}
INSTANTIATE_TEST_SUITE_P(CodePages, CueCodePageTable, ::testing::ValuesIn(CueCodePages::cases()),
                         [](const ::testing::TestParamInfo<CueCodePages::Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
