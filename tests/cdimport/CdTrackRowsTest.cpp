// The starting values of an audio CD track's queue row.
#include <gtest/gtest.h>

#include <QImage>

#include "cdimport/CdTrackRows.h"

// Builds queue rows with trackRow from fixed inputs and compares the text of their columns. A row
// draws on three sources: the probe result gives the technical values, the disc names give artist,
// album, title, year and genre, and the track index and count give the numbering. The first test
// checks these together; the later ones leave out the disc names, the title or the probe values to
// show what a row then holds.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

ProbeResult wavProbe()
{
    ProbeResult p;
    // The row trims these blanks and also turns the text into seconds: 3 * 60 + 25 = 205.
    p.duration = " 00:03:25 ";
    p.bitrate = "1411 Kb/s";
    p.codec = "PCM";
    p.channels = "Stereo";
    p.composer = "Probe Composer";
    p.comment = "Probe Comment";
    p.performer = "Probe Performer";
    p.copyright = "(C) Probe";
    // Tags the probe found are not the disc's names.
    p.artist = "Probe Artist";
    p.album = "Probe Album";
    p.title = "Probe Title";
    p.year = "1970";
    p.genre = "Probe Genre";
    // Loses to the numbering from the track index: the row for index 2 shows 3.
    p.tracknumber = "9";
    p.audioMapNumber = "0";
    return p;
}

CdData discNames()
{
    CdData d;
    d.artist = " AC/DC ";
    // Only the slash goes, not the blanks beside it, so the row's album has two blanks in the
    // middle.
    d.album = "Back / in Black";
    d.year = "1980 ";
    d.genre = " Hard Rock";
    d.trackTitles = QStringList{"Hells Bells", "Shoot to Thrill", " What Do You Do for Money Honey / ", ""};
    return d;
}

// The last value is the size in bytes: 36253484 / 1048576 = 34.57, shown as "34.57 MB".
const CdTrackRows::TrackFile kFile{"/tmp/quavero-x/audiocd-1/Track 03.wav", "Track 03.wav", 36253484};

TEST(CdTrackRow, StartingValuesOfEveryColumn)
{
    const QImage cover(300, 300, QImage::Format_ARGB32);
    const QueueRow r = CdTrackRows::trackRow(2, 10, kFile, wavProbe(), discNames(), " MP3 ", cover);

    const QList<std::pair<int, QString>> expected{
        {0, ""},
        {colConverted, "0"},
        {colFileName, "Track 03.wav"},
        {colSourcePath, "/tmp/quavero-x/audiocd-1/Track 03.wav"},
        {colSourceFolder, "/tmp/quavero-x/audiocd-1"},
        {colArtist, "ACDC"},
        {colAlbum, "Back  in Black"},
        {colTitle, "What Do You Do for Money Honey"},
        {colDuration, "00:03:25"},
        {colBitrate, "1411 Kb/s"},
        {colGenre, "Hard Rock"},
        {colYear, "1980"},
        {colSourceCodec, "PCM"},
        {colEditedArtist, "ACDC"},
        {colEditedAlbum, "Back  in Black"},
        {colEditedTitle, "What Do You Do for Money Honey"},
        {colEditedYear, "1980"},
        {colEditedGenre, "Hard Rock"},
        {colChannels, "Stereo"},
        {colCoverFile, ""},
        {colTrackNumber, "3"},
        {colTrackTotal, "10"},
        {colEditedTrackNumber, "3"},
        {colEditedTrackTotal, "10"},
        {colComposer, "Probe Composer"},
        {colComment, "Probe Comment"},
        {colEditedComposer, ""},
        {colEditedComment, ""},
        {colAlbumPerformer, "Probe Performer"},
        {colEditedAlbumPerformer, ""},
        {colChecked, "1"},
        {colPlaying, "0"},
        {colSplitSegment, "0"},
        {colSegmentStart, ""},
        {colSegmentLength, ""},
        {colDefaultCodec, "MP3"},
        {colCodecOverride, ""},
        {colCopyright, "(C) Probe"},
        {colEditedCopyright, "(C) Probe"},
        {colOutputPath, ""},
        {colProgress, ""},
        {colDurationSeconds, "205"},
        {colSourceKind, "cd"},
        {colDone, ""},
        {colSize, "34.57 MB"},
        {colAudioStream, ""},
    };
    for (const auto& [col, value] : expected)
        EXPECT_EQ(r[col], value) << "column " << col;

    EXPECT_EQ(r.sourcePath, kFile.path);
    EXPECT_TRUE(r.coverArtFile.isEmpty());
    // The 300-pixel cover is scaled down for the row, while the grid item keeps its full size.
    EXPECT_EQ(r.thumbnail.size(), QSize(128, 128));
    // The grid item shows the names as the database gives them, slashes and all.
    EXPECT_EQ(r.gridItem.cover.size(), QSize(300, 300));
    EXPECT_EQ(r.gridItem.sourceFile, kFile.path);
    EXPECT_EQ(r.gridItem.name, "Track 03.wav");
    EXPECT_EQ(r.gridItem.title, " What Do You Do for Money Honey / ");
    EXPECT_EQ(r.gridItem.album, "Back / in Black");
    EXPECT_EQ(r.gridItem.artist, " AC/DC ");
    EXPECT_TRUE(r.isCdTrack());
}

TEST(CdTrackRow, WithoutDiscNamesTheTagColumnsStayEmpty)
{
    CdData none;
    // Four empty titles: the title for index 0 exists but is empty, unlike index 7 in the next
    // test, which has no entry.
    none.trackTitles = QStringList(4);
    const QueueRow r = CdTrackRows::trackRow(0, 3, kFile, wavProbe(), none, "FLAC", QImage());
    // The probe's artist, album and title do not step in for missing disc names.
    for (const int col : {colArtist, colAlbum, colTitle, colGenre, colYear, colEditedArtist, colEditedAlbum,
                          colEditedTitle, colEditedYear, colEditedGenre})
        EXPECT_TRUE(r[col].isEmpty()) << "column " << col;
    EXPECT_EQ(r[colTrackNumber], "1");
    EXPECT_EQ(r[colEditedTrackTotal], "3");
    EXPECT_TRUE(r.gridItem.title.isEmpty());
    EXPECT_TRUE(r.gridItem.artist.isEmpty());
    // Without the placeholder picture there is no cover at all.
    EXPECT_TRUE(r.thumbnail.isNull());
    EXPECT_TRUE(r.gridItem.cover.isNull());
}

TEST(CdTrackRow, ATrackBeyondTheTitleListIsUntitled)
{
    // Index 7 with a list of four titles must not read past its end; the names of the whole disc
    // still apply.
    const QueueRow r = CdTrackRows::trackRow(7, 8, kFile, wavProbe(), discNames(), "MP3", QImage());
    EXPECT_TRUE(r[colTitle].isEmpty());
    EXPECT_EQ(r[colArtist], "ACDC");
}

TEST(CdTrackRow, EmptyDurationGivesZeroSeconds)
{
    ProbeResult p;
    const QueueRow r = CdTrackRows::trackRow(0, 1, kFile, p, CdData(), "MP3", QImage());
    // The seconds column holds a number even when the duration text is empty.
    EXPECT_EQ(r[colDurationSeconds], "0");
    EXPECT_TRUE(r[colDuration].isEmpty());
}

} // namespace
