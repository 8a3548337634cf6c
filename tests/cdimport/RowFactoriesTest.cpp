// The starting values of each kind of queue row, built by the functions the intake and the CD import call.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "app/globalFunctions.h"
#include "cdimport/CdTrackRows.h"
#include "intake/CueSheet.h"
#include "intake/IntakeRows.h"
#include "queue/QueueModel.h"

namespace {

// A probe as the report parser may leave it: every value with blanks around it.
ProbeResult paddedProbe()
{
    // Each text value set here, except the audio map number, has a blank on both sides, so an
    // expected cell such as "Artist" passes only if the row's builder trimmed " Artist ".
    ProbeResult p;
    p.artist = " Artist ";
    p.album = " Album ";
    p.title = " Title ";
    p.year = " 1999 ";
    p.genre = " Rock ";
    p.composer = " Comp ";
    p.comment = " Note ";
    p.performer = " Perf ";
    p.copyright = " (c) X ";
    p.tracknumber = " 3 ";
    p.trackTotal = " 12 ";
    p.codec = " FLAC ";
    p.channels = " stereo ";
    p.bitrate = " 900 kb/s ";
    p.duration = " 00:04:04 ";
    // The quarter second matters: the whole-file and CD rows are expected to show 244, while the
    // last CUE track must keep the fraction in its length, 244.25 - 183 = 61.25.
    p.durationSeconds = 244.25;
    p.audioMapNumber = "1";
    return p;
}

// Owns a temporary folder with one file in it. The folder goes when the fixture is destroyed, so
// rows built from it name an existing file only during its lifetime.
struct Fixture {
    QTemporaryDir dir;
    QString file;
    Fixture()
    {
        // The FILE line of the CUE sheets below gives this same name, so a change here has to be
        // made there too.
        file = dir.filePath("My Song.flac");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // The bytes are not audio; what the rows say about the sound comes from paddedProbe().
        // Only the length counts, and it must match the 2048 from which the expected size cell is
        // worked out.
        f.write(QByteArray(2048, 'x'));
        f.close();
    }
};

// The tracks of a CUE sheet as the intake reads it, for an image of the probe's length unless told otherwise.
QList<QueueRow> cueRows(const Fixture& f, const QStringList& sheetLines, double imageSeconds = -1)
{
    const ProbeResult probe = paddedProbe();
    // Zero or a negative length, such as the default -1, selects the probe's 244.25 s.
    const CueSheet::Sheet sheet = CueSheet::read(sheetLines.join(QLatin1Char('\n')).toUtf8(), f.file,
                                                 imageSeconds > 0 ? imageSeconds : probe.durationSeconds);
    // This has to be an EXPECT: the ASSERT macros return without a value, which does not compile
    // in a function that returns a list. After a failure the rows are still built.
    EXPECT_TRUE(sheet.usable()) << sheet.problem.toStdString();
    // The probe goes in unchanged even when the sheet was read with another image length, so the
    // two lengths may differ here.
    return IntakeRows::trackRows(f.file, probe, sheet, IntakeCover{}, QStringLiteral("FLAC"));
}

// The sheet names no artist or album, so those cells of a track must come from the probe. The
// second title has outer blanks, a slash and a comma, and is expected as "PartTwo live".
const QStringList kTwoTracks{
    "FILE \"My Song.flac\" WAVE", "  TRACK 01 AUDIO", "    TITLE \"Intro\"",
    "    INDEX 01 00:00:00",      "  TRACK 02 AUDIO", "    TITLE \" Part/Two, live \"",
    "    INDEX 01 03:03:00",
};

// The disc's artist, album, year, genre and title all differ from the probe's, so the cells show
// which source won: the year must be 1980, not 1999, while the composer, which the disc data
// lacks, stays the probe's.
QueueRow cdRow(const Fixture& f)
{
    CdData cd{" AC/DC ", " Back in Black ", " 1980 ", " Hard Rock ", {" Hells/Bells "}};
    // QFileInfo::size() is signed, and brace initialisation refuses a narrowing conversion, hence
    // the explicit cast.
    const CdTrackRows::TrackFile file{f.file, QFileInfo(f.file).fileName(), quint64(QFileInfo(f.file).size())};
    // The track index counts from zero: 0 gives track number "1" and picks the first and only
    // title. The 10 becomes the track total in place of the probe's 12.
    return CdTrackRows::trackRow(0, 10, file, paddedProbe(), cd, QStringLiteral("FLAC"), QImage());
}

// Both functions take the fixture because the expected paths depend on its temporary folder, which
// is known only at run time.
struct Case {
    const char* kind;
    std::function<QueueRow(const Fixture&)> make;
    std::function<std::map<int, QString>(const Fixture&)> expected; // every other column must be empty
};

// Walks the columns of the row rather than the entries of the map, so a cell filled by mistake
// fails as well as a missing one. EXPECT lets one run report all the wrong columns.
void expectCells(const QueueRow& r, const std::map<int, QString>& expected, const char* kind)
{
    for (int col = 0; col < kQueueColumnCount; ++col) {
        const auto it = expected.find(col);
        const QString want = it == expected.end() ? QString() : it->second;
        EXPECT_EQ(r[col], want) << kind << ": column " << col;
    }
}

} // namespace

TEST(RowFactories, StartingValuesOfEachKindOfRow)
{
    Fixture fx;
    const QString size = globalFunctions::ConvertToMB(2048);
    // With an empty size the expected cell would be empty too, and a row that lost its size would
    // pass unnoticed.
    ASSERT_FALSE(size.isEmpty());
    const Case cases[] = {
        {"file",
         [](const Fixture& f) {
             return IntakeRows::wholeFileRow(f.file, paddedProbe(), IntakeCover{}, QStringLiteral("FLAC"));
         },
         [&](const Fixture& f) {
             return std::map<int, QString>{{colConverted, "0"},      {colFileName, "My Song.flac"},
                                           {colSourcePath, f.file},  {colSourceFolder, f.dir.path()},
                                           {colArtist, "Artist"},    {colAlbum, "Album"},
                                           {colTitle, "Title"},      {colDuration, "00:04:04"},
                                           {colBitrate, "900 kb/s"}, {colGenre, "Rock"},
                                           {colYear, "1999"},        {colSourceCodec, "FLAC"},
                                           {colChannels, "stereo"},  {colTrackNumber, "3"},
                                           {colTrackTotal, "12"},    {colComposer, "Comp"},
                                           {colComment, "Note"},     {colAlbumPerformer, "Perf"},
                                           {colChecked, "1"},        {colPlaying, "0"},
                                           {colSplitSegment, "0"},   {colDefaultCodec, "FLAC"},
                                           {colCopyright, "(c) X"},  {colDurationSeconds, "244"},
                                           {colSize, size},          {colAudioStream, "1"}};
         }},
        {"CUE track", [](const Fixture& f) { return cueRows(f, kTwoTracks).value(1); },
         [](const Fixture& f) {
             // Track 2 starts at 3 min 3 s, which is 183 s, and runs to the image's end, 61.25 s
             // later; the duration cells drop the fraction. The total is the sheet's 2 tracks, not
             // the probe's 12. The size is not listed, so it must be empty.
             return std::map<int, QString>{
                 {colConverted, "0"},
                 {colFileName, "My Song.flac"},
                 {colSourcePath, f.file},
                 {colSourceFolder, f.dir.path()},
                 {colArtist, "Artist"},
                 {colAlbum, "Album"},
                 {colTitle, "PartTwo live"},
                 {colDuration, "00:01:01"},
                 {colBitrate, "900 kb/s"},
                 {colGenre, "Rock"},
                 {colYear, "1999"},
                 {colSourceCodec, "FLAC"},
                 {colChannels, "stereo"},
                 {colTrackNumber, "2"},
                 {colTrackTotal, "2"},
                 {colComposer, "Comp"},
                 {colComment, "Note"},
                 {colAlbumPerformer, "Perf"},
                 {colChecked, "1"},
                 {colPlaying, "0"},
                 {colSplitSegment, "1"},
                 {colSegmentStart, "183"},
                 {colSegmentLength, "61.25"},
                 {colDefaultCodec, "FLAC"},
                 {colCopyright, "(c) X"},
                 {colDurationSeconds, "61"},
                 {colSourceKind, "flac"},
                 // The track keeps the image's audio stream, so a cover stream before it is never taken.
                 {colAudioStream, "1"}};
         }},
        {"CD track", cdRow,
         [&](const Fixture& f) {
             // The disc's values are expected twice, in the plain and in the edited columns. The
             // audio stream is not listed, so it must be empty although the probe carries "1".
             return std::map<int, QString>{{colConverted, "0"},
                                           {colFileName, "My Song.flac"},
                                           {colSourcePath, f.file},
                                           {colSourceFolder, f.dir.path()},
                                           {colArtist, "ACDC"},
                                           {colAlbum, "Back in Black"},
                                           {colTitle, "HellsBells"},
                                           {colDuration, "00:04:04"},
                                           {colBitrate, "900 kb/s"},
                                           {colGenre, "Hard Rock"},
                                           {colYear, "1980"},
                                           {colSourceCodec, "FLAC"},
                                           {colEditedArtist, "ACDC"},
                                           {colEditedAlbum, "Back in Black"},
                                           {colEditedTitle, "HellsBells"},
                                           {colEditedYear, "1980"},
                                           {colEditedGenre, "Hard Rock"},
                                           {colChannels, "stereo"},
                                           {colTrackNumber, "1"},
                                           {colTrackTotal, "10"},
                                           {colEditedTrackNumber, "1"},
                                           {colEditedTrackTotal, "10"},
                                           {colComposer, "Comp"},
                                           {colComment, "Note"},
                                           {colAlbumPerformer, "Perf"},
                                           {colChecked, "1"},
                                           {colPlaying, "0"},
                                           {colSplitSegment, "0"},
                                           {colDefaultCodec, "FLAC"},
                                           {colCopyright, "(c) X"},
                                           {colEditedCopyright, "(c) X"},
                                           {colDurationSeconds, "244"},
                                           {colSourceKind, "cd"},
                                           {colSize, size}};
         }},
    };
    for (const Case& c : cases) {
        const QueueRow r = c.make(fx);
        expectCells(r, c.expected(fx), c.kind);
        // The row's other stores describe the same source.
        EXPECT_EQ(r.sourcePath, fx.file) << c.kind;
        EXPECT_EQ(r.gridItem.sourceFile, fx.file) << c.kind;
        // Compared with the cell, which expectCells() has already checked, so the grid's name and
        // the column cannot drift apart.
        EXPECT_EQ(r.gridItem.name, r[colFileName]) << c.kind;
        EXPECT_TRUE(r.isChecked()) << c.kind;
    }
}

TEST(RowFactories, OnlyTheCdRowCountsAsCdTrack)
{
    Fixture fx;
    QueueModel m;
    m.appendRow(IntakeRows::wholeFileRow(fx.file, paddedProbe(), IntakeCover{}, QStringLiteral("FLAC")));
    for (const QueueRow& r : cueRows(fx, kTwoTracks))
        m.appendRow(r);
    // Asked before the CD row is added, since afterwards a file or CUE row wrongly counted as a CD
    // track would not show.
    EXPECT_FALSE(m.hasCdTrack());
    m.appendRow(cdRow(fx));
    EXPECT_TRUE(m.hasCdTrack());
}

TEST(RowFactories, CueTimesKeepFrameAccuracyInLongImages)
{
    Fixture fx;
    // 62:03:04 is 3723 s and 4/75 s: a start near the end of a long image stays well within one frame (1/75 s).
    const QList<QueueRow> rows = cueRows(fx,
                                         {"FILE \"My Song.flac\" WAVE", "  TRACK 01 AUDIO", "    INDEX 01 00:00:00",
                                          "  TRACK 02 AUDIO", "    INDEX 01 62:03:04"},
                                         4000);
    // Stops the test here if a track is missing, because the next line indexes the second row.
    ASSERT_EQ(rows.size(), 2);
    // The tolerance is tighter than a frame (about 0.0133 s) so that it catches a start written
    // with too few digits: 3723.0533 cut to six significant digits is 3723.05, which is 0.0033 off
    // and fails.
    EXPECT_NEAR(rows[1][colSegmentStart].toDouble(), 3723.0 + 4.0 / 75.0, 0.001);
}
