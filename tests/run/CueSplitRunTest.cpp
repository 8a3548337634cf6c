// An image and its CUE sheet through the intake and a real conversion: each track comes out cut from the image
// and tagged with the sheet's values as they stood at the track.
#include "CaseName.h"
#include "CueSheetFiles.h"
#include "RunTestSupport.h"

#include "intake/Intake.h"

namespace {

using CueSheetFiles::encoded;
using CueSheetFiles::kSignInAlbum;

// Twelve seconds of image: a French album written on Windows, with album values changed after the first track
// and a data track that ends the last audio track.
const char* kFrenchEnhanced = "REM GENRE \"Chanson française\"\n"
                              "REM DATE 1996\n"
                              "PERFORMER \"Édith Piaf\"\n"
                              "TITLE \"Succès éternels – à l’Olympia\"\n"
                              "FILE \"Édith Piaf.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n"
                              "    TITLE \"L’Hymne à l’amour\"\n"
                              "    PERFORMER \"Édith Piaf et les Compagnons\"\n"
                              "    INDEX 01 00:00:00\n"
                              "REM DATE 1997\n"
                              "  TRACK 02 AUDIO\n"
                              "    TITLE \"Café des délices – été 1950\"\n"
                              "    INDEX 00 00:03:00\n"
                              "    INDEX 01 00:04:00\n"
                              "  TRACK 03 AUDIO\n"
                              "    TITLE \"Mon cœur est un violon\"\n"
                              "    INDEX 01 00:07:00\n"
                              "  TRACK 04 MODE1/2352\n"
                              "    TITLE \"Vidéo\"\n"
                              "    INDEX 01 00:10:00\n";

// A two-disc Russian release written on Windows; the image is the second disc.
const char* kRussianTwoDiscs = "REM GENRE \"Русский рок\"\n"
                               "REM DATE 1988\n"
                               "PERFORMER \"Кино\"\n"
                               "TITLE \"Группа крови\"\n"
                               "FILE \"Disc 1.wav\" WAVE\n"
                               "  TRACK 01 AUDIO\n"
                               "    TITLE \"Группа крови\"\n"
                               "    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n"
                               "    TITLE \"Закрой за мной дверь, я ухожу\"\n"
                               "    INDEX 01 00:06:00\n"
                               "FILE \"Disc 2.wav\" WAVE\n"
                               "  TRACK 03 AUDIO\n"
                               "    TITLE \"Война\"\n"
                               "    INDEX 01 00:00:00\n"
                               "  TRACK 04 AUDIO\n"
                               "    TITLE \"Спокойная ночь\"\n"
                               "    INDEX 01 00:05:00\n";

// A Western rip whose only letter beyond ASCII is the ñ of one title: the detector names a Nordic page for it.
const char* kSenor = "REM GENRE Rock\n"
                     "REM DATE 1978\n"
                     "PERFORMER \"Bob Dylan\"\n"
                     "TITLE \"Street-Legal\"\n"
                     "FILE \"Street-Legal.wav\" WAVE\n"
                     "  TRACK 01 AUDIO\n"
                     "    TITLE \"Changing of the Guards\"\n"
                     "    INDEX 01 00:00:00\n"
                     "  TRACK 02 AUDIO\n"
                     "    TITLE \"Señor (Tales of Yankee Power)\"\n"
                     "    INDEX 01 00:05:00\n";

// An English compilation ripped on a Czech Windows: the one Czech title's letters are those of Windows-1250, and
// the detector names that page; each letter also exists in Windows-1252, on other letters ("Èerní andìlé").
const char* kNinetiesCompilation = "REM GENRE Pop\n"
                                   "REM DATE 1996\n"
                                   "PERFORMER \"Various Artists\"\n"
                                   "TITLE \"Hits of the Nineties\"\n"
                                   "FILE \"Hits of the Nineties.wav\" WAVE\n"
                                   "  TRACK 01 AUDIO\n"
                                   "    TITLE \"Zombie\"\n"
                                   "    PERFORMER \"The Cranberries\"\n"
                                   "    INDEX 01 00:00:00\n"
                                   "  TRACK 02 AUDIO\n"
                                   "    TITLE \"Černí andělé\"\n"
                                   "    PERFORMER \"Lucie\"\n"
                                   "    INDEX 01 00:04:00\n"
                                   "  TRACK 03 AUDIO\n"
                                   "    TITLE \"Creep\"\n"
                                   "    PERFORMER \"Radiohead\"\n"
                                   "    INDEX 01 00:08:00\n";

// A compilation ripped on a Ukrainian Windows: the bytes of "Мі" in Windows-1251 happen to form a UTF-8 combining
// mark, which must not cost the title its first two letters.
const char* kUkrainianCompilation = "REM GENRE Folk\n"
                                    "REM DATE 2004\n"
                                    "PERFORMER \"Various Artists\"\n"
                                    "TITLE \"Pisni Ukrainy\"\n"
                                    "FILE \"Pisni Ukrainy.wav\" WAVE\n"
                                    "  TRACK 01 AUDIO\n"
                                    "    TITLE \"Intro\"\n"
                                    "    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n"
                                    "    TITLE \"Мій рідний край\"\n"
                                    "    PERFORMER \"Софія Ротару\"\n"
                                    "    INDEX 01 00:04:00\n";

// What one queued track should end up as. The strings are UTF-8 literals and are decoded with
// QString::fromUtf8 before each comparison, so they must not be written in the sheet's own code
// page.
struct Output {
    const char* title;
    // The album's performer, even where the track names its own: "Zombie" has PERFORMER "The
    // Cranberries" in the sheet, yet "Various Artists" is expected here.
    const char* artist;
    const char* album;
    // The last REM DATE above the track's TRACK line. In the French sheet 1997 follows track 01's
    // INDEX, so track 01 keeps 1996 while tracks 02 and 03 get 1997.
    const char* year;
    const char* genre;
    // From the track's INDEX 01 to the INDEX 01 of the next track, or to the end of the 12 s
    // image. In the French sheet track 01 runs from 0 to 4 s, because the pause that begins at
    // INDEX 00 (3 s) stays with the track before it. Track 03 runs from 7 to 10 s, where the data
    // track begins. In the Russian sheet the last track gets 12 - 5 = 7 s.
    double seconds;
};

// One image with its sheet, and the rows the two should yield.
struct SplitCase {
    // Becomes part of the test's name, so it has to be unique among the cases and consist of
    // letters, digits and underscores.
    const char* name;
    // Also decides the sheet's file name, and in a sheet with several FILE entries which of them
    // applies: "disc 2.flac" belongs to "Disc 2.wav", though case and extension differ.
    const char* image;
    // The file's bytes in the case's code page, written to disk unchanged. Nothing tells the
    // intake which page it is.
    QByteArray sheet;
    // In queue order, with audio tracks of this image only: the French sheet has four tracks and
    // three outputs, the two-disc sheet four tracks and two outputs.
    QList<Output> outputs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name << ": " << TestSupport::quoted(c.image) << " gives";
    for (const Output& o : c.outputs)
        *os << ' ' << TestSupport::quoted(o.title);
}

class CueSplitRun : public RunFixture, public ::testing::WithParamInterface<SplitCase> {
protected:
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, for instance when the wait for the intake
        // timed out. Work still under way is therefore stopped before the base class takes down
        // what it uses.
        services.intake.cancelAll();
        RunFixture::TearDown();
    }
};

TEST_P(CueSplitRun, TracksComeOutCutAndTagged)
{
    const SplitCase& c = GetParam();
    const QString image = sources + QLatin1Char('/') + QString::fromUtf8(c.image);
    // The length has to stay at 12 s, since the last track's expected seconds are counted to the
    // end of the image. One channel at 8000 Hz is enough, as only lengths and tags are checked.
    ASSERT_TRUE(TestSupport::makeTone(image, 12, {"-c:a", "flac"}, 8000, 1));
    // The sheet takes the image's base name, "Live.cue" beside "Live.flac". In the French case its
    // FILE line names "Édith Piaf.wav", which does not exist, so the shared base name is what ties
    // the two together.
    QFile sheet(sources + QLatin1Char('/') + QFileInfo(image).completeBaseName() + QStringLiteral(".cue"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(c.sheet);
    // Closing flushes the buffered bytes, so that the intake finds the whole sheet on disk.
    sheet.close();

    // Has to be set before take(), because the question comes up while the intake is working.
    dialogs.askAnswers = {0}; // "Split Audio Tracks"
    QSignalSpy taken(&services.intake, &Intake::finished);
    services.intake.take({image});
    // wait() only notices a signal that arrives while it is waiting, so finished has to come from
    // the event loop and not from within take().
    ASSERT_TRUE(taken.wait(120000));
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    // Fatal, because the loop below uses one index for both the rows and the expected outputs.
    ASSERT_EQ(model().count(), c.outputs.size());

    codec.page = 0; // MP3
    ASSERT_TRUE(convert());
    // Output paths seen so far. All tracks come from one image, so a name built from the image
    // alone would let one track overwrite another.
    QStringList written;
    for (int i = 0; i < c.outputs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Output& want = c.outputs[i];
        const QueueRow& r = model().row(i);
        // Fatal, as the checks below need an output file to probe.
        ASSERT_EQ(r[colConverted], QStringLiteral("1"));
        // The row is checked as well as the file: a wrong value here points to the reading of the
        // sheet, a wrong one only in the file to the writing of tags.
        EXPECT_EQ(r[colAlbum], QString::fromUtf8(want.album));
        EXPECT_EQ(r[colTitle], QString::fromUtf8(want.title));
        const QString out = r[colOutputPath];
        EXPECT_FALSE(written.contains(out));
        written << out;
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:title")), QString::fromUtf8(want.title));
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:artist")), QString::fromUtf8(want.artist));
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:album")), QString::fromUtf8(want.album));
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:date")), QString::fromUtf8(want.year));
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:genre")), QString::fromUtf8(want.genre));
        // Number and total count the queued tracks, not the sheet's: TRACK 03 of the two-disc
        // sheet comes out as "1/2", and the French tracks count to 3 without the data track.
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:track")),
                  QStringLiteral("%1/%2").arg(i + 1).arg(c.outputs.size()));
        // MP3 holds whole frames, so the length is not exact to the sample. The margin is still
        // far below the 1 s error that cutting at INDEX 00 would cause in the French sheet.
        EXPECT_NEAR(TestSupport::probeValue(out, QStringLiteral("duration")).toDouble(), want.seconds, 0.15);
    }
    // Splitting only reads the image, which has to be there still after all its tracks are
    // converted.
    EXPECT_TRUE(QFile::exists(image));
}

// The sheets go in as code page bytes while the expected values stay UTF-8, so a page detected
// wrongly shows up as a wrong title, artist, album or genre.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSplitRun,
    ::testing::Values(
        SplitCase{"Windows1252WithDataTrack",
                  "Live.flac",
                  encoded(kFrenchEnhanced, "windows-1252"),
                  {{"L’Hymne à l’amour", "Édith Piaf", "Succès éternels – à l’Olympia", "1996", "Chanson française", 4},
                   {"Café des délices – été 1950", "Édith Piaf", "Succès éternels – à l’Olympia", "1997",
                    "Chanson française", 3},
                   {"Mon cœur est un violon", "Édith Piaf", "Succès éternels – à l’Olympia", "1997",
                    "Chanson française", 3}}},
        SplitCase{"Windows1252Senor",
                  "Street-Legal.flac",
                  encoded(kSenor, "windows-1252"),
                  {{"Changing of the Guards", "Bob Dylan", "Street-Legal", "1978", "Rock", 5},
                   {"Señor (Tales of Yankee Power)", "Bob Dylan", "Street-Legal", "1978", "Rock", 7}}},
        SplitCase{"Windows1250Compilation",
                  "Hits of the Nineties.flac",
                  encoded(kNinetiesCompilation, "windows-1250"),
                  {{"Zombie", "Various Artists", "Hits of the Nineties", "1996", "Pop", 4},
                   {"Černí andělé", "Various Artists", "Hits of the Nineties", "1996", "Pop", 4},
                   {"Creep", "Various Artists", "Hits of the Nineties", "1996", "Pop", 4}}},
        SplitCase{"Windows1252SignInAlbum",
                  "Trans Europa Express.flac",
                  encoded(kSignInAlbum, "windows-1252"),
                  {{"Europe Endless", "Kraftwerk", "Trans Europa Express ©", "1977", "Electronic", 6},
                   {"Showroom Dummies ®", "Kraftwerk", "Trans Europa Express ©", "1977", "Electronic", 6}}},
        SplitCase{"Windows1251Compilation",
                  "Pisni Ukrainy.flac",
                  encoded(kUkrainianCompilation, "windows-1251"),
                  {{"Intro", "Various Artists", "Pisni Ukrainy", "2004", "Folk", 4},
                   {"Мій рідний край", "Various Artists", "Pisni Ukrainy", "2004", "Folk", 8}}},
        SplitCase{"Windows1251SecondDisc",
                  "disc 2.flac",
                  encoded(kRussianTwoDiscs, "windows-1251"),
                  {{"Война", "Кино", "Группа крови", "1988", "Русский рок", 5},
                   {"Спокойная ночь", "Кино", "Группа крови", "1988", "Русский рок", 7}}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
