#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "cdimport/CdTrackRows.h"
#include "intake/IntakeRows.h"
#include "queue/QueueModel.h"

namespace {

namespace gp = globalProperties;

// The probe as the adders find it: every value with blanks around it.
void setProbe()
{
    gp::metadataArtist = " Artist ";
    gp::metadataAlbum = " Album ";
    gp::metadataTitle = " Title ";
    gp::metadataYear = " 1999 ";
    gp::metadataGenre = " Rock ";
    gp::metadataComposer = " Comp ";
    gp::metadataComment = " Note ";
    gp::metadataPerformer = " Perf ";
    gp::metadataCopyright = " (c) X ";
    gp::metadataTracknumber = " 3 ";
    gp::metadataTrackNumberTotal = " 12 ";
    gp::metadataCodec = " FLAC ";
    gp::metadataChannels = " stereo ";
    gp::metadataBitrate = " 900 kb/s ";
    gp::duration = "00:03:25.47";
    gp::audioMapNumber = "1";
}

struct Fixture {
    QTemporaryDir dir;
    QString file;
    Fixture()
    {
        file = dir.filePath("My Song.flac");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(2048, 'x'));
        f.close();
        setProbe();
        // The codec panel shows the FLAC page.
        LiveSettings::setCodecProvider([] {
            CodecSettings s;
            s.page = 2;
            return s;
        });
    }
    ~Fixture() { LiveSettings::setCodecProvider(nullptr); }
};

struct Case {
    const char* kind;
    std::function<QueueRow(const Fixture&)> make;
    std::function<std::map<int, QString>(const Fixture&)> expected; // every other column must be empty
};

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
    ASSERT_FALSE(size.isEmpty());
    const Case cases[] = {
        {"file", [](const Fixture& f) { return IntakeRows::newFileRow(f.file); },
         [&](const Fixture& f) {
             return std::map<int, QString>{
                 {colConverted, "0"}, {colFileName, "My Song.flac"}, {colSourcePath, f.file},
                 {colSourceFolder, f.dir.path()}, {colArtist, "Artist"}, {colAlbum, "Album"}, {colTitle, "Title"},
                 {colDuration, "00:03:25.47"}, {colBitrate, "900 kb/s"}, {colGenre, "Rock"}, {colYear, "1999"},
                 {colSourceCodec, "FLAC"}, {colChannels, "stereo"}, {colTrackNumber, "3"}, {colTrackTotal, "12"},
                 {colComposer, "Comp"}, {colComment, "Note"}, {colAlbumPerformer, "Perf"}, {colChecked, "1"},
                 {colPlaying, "0"}, {colSplitSegment, "0"}, {colDefaultCodec, "FLAC"}, {colCopyright, "(c) X"},
                 {colDurationSeconds, "205"}, {colSize, size}, {colAudioStream, "1"}};
         }},
        {"CUE track",
         [](const Fixture& f) { return IntakeRows::newCueTrackRow(f.file, 2, 3, " Part/Two, live ", 183.5, 61.25); },
         [](const Fixture& f) {
             return std::map<int, QString>{
                 {colConverted, "0"}, {colFileName, "My Song.flac"}, {colSourcePath, f.file},
                 {colSourceFolder, f.dir.path()}, {colArtist, "Artist"}, {colAlbum, "Album"},
                 {colTitle, "PartTwo live"}, {colDuration, "00:01:01"}, {colBitrate, "900 kb/s"}, {colGenre, "Rock"},
                 {colYear, "1999"}, {colSourceCodec, "FLAC"}, {colChannels, "stereo"}, {colTrackNumber, "2"},
                 {colTrackTotal, "3"}, {colComposer, "Comp"}, {colComment, "Note"}, {colAlbumPerformer, "Perf"},
                 {colChecked, "1"}, {colPlaying, "0"}, {colSplitSegment, "1"}, {colSegmentStart, "183.5"},
                 {colSegmentLength, "61.25"}, {colDefaultCodec, "FLAC"}, {colCopyright, "(c) X"},
                 {colDurationSeconds, "61"}, {colSourceKind, "flac"},
                 // The track keeps the image's audio stream, so a cover stream before it is never taken.
                 {colAudioStream, "1"}};
         }},
        {"CD track",
         [](const Fixture& f) {
             return CdTrackRows::newCdTrackRow(f.file, 1, 10,
                                               {" AC/DC ", " Back in Black ", " Hells/Bells ", " Hard Rock ", " 1980 "});
         },
         [&](const Fixture& f) {
             return std::map<int, QString>{
                 {colConverted, "0"}, {colFileName, "My Song.flac"}, {colSourcePath, f.file},
                 {colSourceFolder, f.dir.path()}, {colArtist, "ACDC"}, {colAlbum, "Back in Black"},
                 {colTitle, "HellsBells"}, {colDuration, "00:03:25.47"}, {colBitrate, "900 kb/s"},
                 {colGenre, "Hard Rock"}, {colYear, "1980"}, {colSourceCodec, "FLAC"},
                 {colEditedArtist, "ACDC"}, {colEditedAlbum, "Back in Black"}, {colEditedTitle, "HellsBells"},
                 {colEditedYear, "1980"}, {colEditedGenre, "Hard Rock"}, {colChannels, "stereo"},
                 {colTrackNumber, "1"}, {colTrackTotal, "10"}, {colEditedTrackNumber, "1"},
                 {colEditedTrackTotal, "10"}, {colComposer, "Comp"}, {colComment, "Note"},
                 {colAlbumPerformer, "Perf"}, {colChecked, "1"}, {colPlaying, "0"}, {colSplitSegment, "0"},
                 {colDefaultCodec, "FLAC"}, {colCopyright, "(c) X"}, {colEditedCopyright, "(c) X"},
                 {colDurationSeconds, "205"}, {colSourceKind, "cd"}, {colSize, size}};
         }},
    };
    for (const Case& c : cases) {
        const QueueRow r = c.make(fx);
        expectCells(r, c.expected(fx), c.kind);
        // The row's other stores describe the same source.
        EXPECT_EQ(r.sourcePath, fx.file) << c.kind;
        EXPECT_EQ(r.gridItem.sourceFile, fx.file) << c.kind;
        EXPECT_EQ(r.gridItem.name, r[colFileName]) << c.kind;
        EXPECT_TRUE(r.isChecked()) << c.kind;
    }
}

TEST(RowFactories, OnlyTheCdRowCountsAsCdTrack)
{
    Fixture fx;
    QueueModel m;
    m.appendRow(IntakeRows::newFileRow(fx.file));
    m.appendRow(IntakeRows::newCueTrackRow(fx.file, 1, 2, "One", 0, 10));
    EXPECT_FALSE(m.hasCdTrack());
    m.appendRow(CdTrackRows::newCdTrackRow(fx.file, 1, 1, {}));
    EXPECT_TRUE(m.hasCdTrack());
}

TEST(RowFactories, CueTimesKeepFrameAccuracyInLongImages)
{
    Fixture fx;
    // 3723 s and 4/75 s: a start near the end of a long image stays well within one frame (1/75 s).
    const double start = 3723.0 + 4.0 / 75.0;
    const QueueRow r = IntakeRows::newCueTrackRow(fx.file, 9, 9, "Last", start, 100.0);
    EXPECT_NEAR(r[colSegmentStart].toDouble(), start, 0.001);
}
