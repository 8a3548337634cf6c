// The intake end to end on tones made here with the real transcoder and metaflac: rows, covers, CUE splits,
// refusals, time-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QProcess>
#include <QStringEncoder>
#include <sys/stat.h>

#include "CaseName.h"
#include "TestSupport.h"
#include "app/globalProperties.h"
#include "intake/Intake.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/ToolPaths.h"
#include "TestServices.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class IntakeFlow : public ::testing::Test {
protected:
    TestServices services;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        services.queue.clear();
        ToolPaths::clearToolOverrides();
        MediaProbe::setTimeoutMs(25000);
        services.intake.setMaxParallel(4);
    }
    void TearDown() override
    {
        services.intake.cancelAll();
        ToolPaths::clearToolOverrides();
        MediaProbe::setTimeoutMs(25000);
        services.queue.clear();
    }

    // Hands files over and waits until the intake has handled all of them.
    void runIntake(const QStringList& paths)
    {
        QSignalSpy done(&services.intake, &Intake::finished);
        services.intake.take(paths);
        ASSERT_TRUE(done.wait(120000));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A square picture of noise, side pixels wide: large, and slow to decode.
    static bool saveNoise(const QString& file, int side, quint32 seed)
    {
        QImage noise(side, side, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = (seed = seed * 1664525u + 1013904223u);
        }
        return noise.save(file);
    }

    // A stand-in for a tool that records its arguments, one per line, then runs the real tool. The tools run in
    // parallel: each call writes a file of its own, so that no two calls' lines can mix.
    QString loggingWrapper(const QString& tool, const QString& real)
    {
        const QString log = path(tool + "-calls");
        EXPECT_TRUE(QDir().mkpath(log));
        return TestSupport::writeScript(path(tool + "-wrapper"),
                                        QStringLiteral("f=$(mktemp '%1/call.XXXXXX') || exit 1\n"
                                                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$f\"\n"
                                                       "exec '%2' \"$@\"\n")
                                            .arg(log, real));
    }
    QList<QStringList> calls(const QString& tool) const
    {
        const QDir log(path(tool + "-calls"));
        QList<QStringList> out;
        for (const QString& name : log.entryList(QDir::Files, QDir::Name)) {
            QFile f(log.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out << QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return out;
    }

    QTemporaryDir dir;
    ScriptedDialogs& dialogs = services.dialogs;
};

bool makeCover(const QString& out, const QString& color = "red")
{
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor(color));
    return img.save(out);
}

// Half a second of MP3 with the picture jpg embedded as its cover.
bool makeCoveredMp3(const QString& mp3, const QString& jpg)
{
    return TestSupport::makeTone(
        mp3, 0.5, {"-i", jpg, "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic"});
}

TEST_F(IntakeFlow, CoversAndOddPathsGiveRightRowsAndRunNothingElse)
{
    const QString folder = path("a b \"q\" $(touch pwned1) `touch pwned2`");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString jpg = path("cover.jpg");
    const QString png = path("cover.png");
    ASSERT_TRUE(makeCover(jpg, "red"));
    ASSERT_TRUE(makeCover(png, "blue"));
    const QString mp3 = folder + "/Song $(id) `id`.mp3";
    const QString flac = folder + "/Image \"x\".flac";
    const QString pngFlac = folder + "/Png cover.flac";
    ASSERT_TRUE(TestSupport::makeTone(path("tone.mp3"), 1.0));
    ASSERT_TRUE(TestSupport::makeTone(mp3, 1.0,
                                      {"-i", jpg, "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v",
                                       "attached_pic", "-id3v2_version", "3", "-metadata", "title=Part 1: Intro",
                                       "-metadata", "artist=AC/DC ,", "-metadata", "track=3/12"},
                                      44100, 1));
    ASSERT_TRUE(TestSupport::makeTone(flac, 1.0, {"-c:a", "flac", "-metadata", "ALBUM=Alb"}));
    ASSERT_TRUE(TestSupport::makeTone(pngFlac, 1.0, {"-c:a", "flac"}));
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + jpg, flac}), 0);
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + png, pngFlac}), 0);

    const QString realFfmpeg = ToolPaths::tool("coreaudiohelper");
    ToolPaths::setToolOverride("coreaudiohelper", loggingWrapper("coreaudiohelper", realFfmpeg));
    ToolPaths::setToolOverride("metaflac", loggingWrapper("metaflac", "/usr/bin/metaflac"));
    {
        // Were a tool run, it would run in the test's folder, where a "$(touch …)" would leave its file; the
        // working folder is given back even when the intake fails.
        struct WorkingFolder {
            QString previous = QDir::currentPath();
            explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
            ~WorkingFolder() { QDir::setCurrent(previous); }
        } inTestFolder(dir.path());
        runIntake({mp3, flac, pngFlac});
    }

    EXPECT_FALSE(QFile::exists(path("pwned1")));
    EXPECT_FALSE(QFile::exists(path("pwned2")));
    EXPECT_FALSE(QFile::exists(folder + "/pwned1"));
    EXPECT_EQ(dialogs.log.size(), 0);

    QueueModel& q = services.queue;
    ASSERT_EQ(q.count(), 3);
    const QueueRow& a = q.row(0);
    EXPECT_EQ(a.sourcePath, mp3);
    EXPECT_EQ(a[colSourcePath], mp3);
    EXPECT_EQ(a[colFileName], "Song $(id) `id`.mp3");
    EXPECT_EQ(a[colSourceFolder], folder);
    EXPECT_EQ(a[colTitle], "Part 1 Intro");
    EXPECT_EQ(a[colArtist], "ACDC");       // trimmed in the row
    EXPECT_EQ(a.gridItem.artist, "ACDC "); // the grid item keeps the blank
    EXPECT_EQ(a[colTrackNumber], "3");
    EXPECT_EQ(a[colTrackTotal], "12");
    EXPECT_EQ(a[colSourceCodec], "MP3");
    EXPECT_EQ(a[colChannels], "Mono");
    EXPECT_EQ(a[colDuration], "00:00:01");
    EXPECT_EQ(a[colDurationSeconds], "1");
    EXPECT_EQ(a[colAudioStream], "0");
    EXPECT_EQ(a[colConverted], "0");
    EXPECT_EQ(a[colChecked], "1");
    EXPECT_EQ(a[colPlaying], "0");
    EXPECT_EQ(a[colSplitSegment], "0");
    EXPECT_EQ(a[colDefaultCodec], "MP3");
    EXPECT_TRUE(a[colSize].endsWith(" KB"));
    EXPECT_TRUE(a[colCoverFile].isEmpty());
    ASSERT_FALSE(a.coverArtFile.isEmpty());
    EXPECT_TRUE(a.coverArtFile.startsWith(QDir::tempPath()));
    QImageReader ra(a.coverArtFile);
    ra.setDecideFormatFromContent(true);
    EXPECT_EQ(ra.format(), "jpeg");
    const QImage full = ra.read();
    EXPECT_EQ(full.size(), QSize(300, 200));
    EXPECT_EQ(a.thumbnail.size(), QSize(128, 128));
    EXPECT_EQ(a.gridItem.cover.size(), QSize(300, 200));
    EXPECT_EQ(a.gridItem.sourceFile, mp3);

    const QueueRow& b = q.row(1);
    EXPECT_EQ(b.sourcePath, flac);
    EXPECT_EQ(b[colSourceCodec], "FLAC");
    EXPECT_EQ(b[colAlbum], "Alb");
    EXPECT_EQ(b[colAudioStream], "0");
    ASSERT_FALSE(b.coverArtFile.isEmpty());
    EXPECT_EQ(b.coverArtFile, a.coverArtFile); // the same picture as the MP3's: the same file
    EXPECT_EQ(QImage(b.coverArtFile).size(), QSize(300, 200));
    EXPECT_EQ(b.thumbnail.size(), QSize(128, 128));

    // a PNG picture block is kept, stored as JPEG
    const QueueRow& c = q.row(2);
    ASSERT_FALSE(c.coverArtFile.isEmpty());
    EXPECT_NE(c.coverArtFile, a.coverArtFile);
    QImageReader rc(c.coverArtFile);
    rc.setDecideFormatFromContent(true);
    EXPECT_EQ(rc.format(), "jpeg");

    // the covers belong to the temporary-cover clean-up
    for (const QueueRow* r : {&a, &b, &c})
        EXPECT_TRUE(TemporaryCovers::known().contains(r->coverArtFile));

    // probes and covers are read inside the program: no tool ran for any of these files
    EXPECT_TRUE(calls("coreaudiohelper").isEmpty());
    EXPECT_TRUE(calls("metaflac").isEmpty());
}

TEST_F(IntakeFlow, FileWithoutCoverGetsNoCoverFile)
{
    const QString wav = path("plain.wav");
    ASSERT_TRUE(TestSupport::makeTone(wav, 1.0));
    runIntake({wav});
    ASSERT_EQ(services.queue.count(), 1);
    const QueueRow& r = services.queue.row(0);
    EXPECT_TRUE(r.coverArtFile.isEmpty());
    EXPECT_EQ(r[colSourceCodec], "PCM");
}

TEST_F(IntakeFlow, RowsFollowArrivalOrderWhileProbesRunInParallel)
{
    // The first file carries a large picture of noise, so its worker is still busy with the cover when the small
    // files behind it are done; the rows still come in the order the files arrived.
    ASSERT_TRUE(saveNoise(path("noise.png"), 2400, 12345));
    QStringList files{path("slow0.flac")};
    ASSERT_TRUE(TestSupport::makeTone(files[0], 0.2, {"-c:a", "flac"}));
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + path("noise.png"), files[0]}), 0);
    for (int i = 1; i < 12; ++i) {
        files << path(QStringLiteral("f%1.wav").arg(i));
        ASSERT_TRUE(TestSupport::makeTone(files.last(), 0.2));
    }
    services.intake.setMaxParallel(4);
    // The order is at stake here, not the time-out: on a loaded machine the large cover may take longer than it.
    MediaProbe::setTimeoutMs(300000);
    runIntake(files);
    ASSERT_EQ(services.queue.count(), files.size());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(services.queue.row(i).sourcePath, files[i]);
    // the file keeps the whole picture; the row keeps it as large as the grid's largest cell
    EXPECT_EQ(QImage(services.queue.row(0).coverArtFile).size(), QSize(2400, 2400));
    EXPECT_EQ(services.queue.row(0).gridItem.cover.size(),
              QSize(PhotoThumbnail::kLargestCover, PhotoThumbnail::kLargestCover));
    EXPECT_EQ(services.queue.row(0).thumbnail.size(), QSize(128, 128));
    // rows without a cover share one stretched placeholder
    EXPECT_EQ(services.queue.row(1).thumbnail.cacheKey(), services.queue.row(2).thumbnail.cacheKey());
}

// The tracks of two albums, each album's tracks carrying one large picture: while one worker makes an album's
// cover, the others go on with the next tracks, and every row still comes in the order the files arrived, with its
// album's cover, one file per album, which leaves with the album's last row.
TEST_F(IntakeFlow, TracksOfAnAlbumShowItsCoverInOrderWhileOneWorkerMakesIt)
{
    const QStringList coversBefore = TemporaryCovers::known();
    QStringList files;
    for (int album = 0; album < 2; ++album) {
        const QString picture = path(QStringLiteral("album %1.png").arg(album));
        ASSERT_TRUE(saveNoise(picture, 900, 4242u + quint32(album)));
        const QString first = path(QStringLiteral("album %1 track 0.flac").arg(album));
        ASSERT_TRUE(TestSupport::makeTone(first, 0.2, {"-c:a", "flac"}));
        ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + picture, first}), 0);
        files << first;
        for (int track = 1; track < 8; ++track) {
            files << path(QStringLiteral("album %1 track %2.flac").arg(album).arg(track));
            ASSERT_TRUE(QFile::copy(first, files.last()));
        }
    }
    services.intake.setMaxParallel(4);
    MediaProbe::setTimeoutMs(300000); // the order and the covers are at stake here, not the time-out
    runIntake(files);
    QueueModel& q = services.queue;
    ASSERT_EQ(q.count(), files.size());
    QString cover[2];
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const QueueRow& r = q.row(i);
        EXPECT_EQ(r.sourcePath, files[i]);
        const QString& first = q.row(i / 8 * 8).coverArtFile;
        ASSERT_FALSE(r.coverArtFile.isEmpty());
        EXPECT_EQ(r.coverArtFile, first);
        EXPECT_EQ(r.thumbnail.cacheKey(), q.row(i / 8 * 8).thumbnail.cacheKey());
        EXPECT_EQ(QImage(r.coverArtFile).size(), QSize(900, 900));
        cover[i / 8] = r.coverArtFile;
    }
    EXPECT_NE(cover[0], cover[1]);
    q.clear();
    for (const QString& c : TemporaryCovers::known()) {
        if (!coversBefore.contains(c)) {
            EXPECT_FALSE(QFile::exists(c)) << c.toStdString();
        }
    }
}

// A file given up on the time-out while its worker is still busy with it (its large cover): the intake turns it
// away, and its tear-down waits until the worker has ended, so nothing the worker still runs outlives the intake
// (or, as the program ends, what the worker uses) and the cover it made is thrown away.
TEST_F(IntakeFlow, TearDownWaitsForAProbeGivenUp)
{
    ASSERT_TRUE(saveNoise(path("noise.png"), 2000, 777));
    const QString file = path("slow.flac");
    ASSERT_TRUE(TestSupport::makeTone(file, 0.2, {"-c:a", "flac"}));
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + path("noise.png"), file}), 0);
    const QStringList coversBefore = TemporaryCovers::known();

    // Long enough to read the file, too short to decode and store its cover.
    MediaProbe::setTimeoutMs(150);
    {
        Intake intake(services.queue, BatchRunning([] { return false; }), services.dialogs);
        QSignalSpy done(&intake, &Intake::finished);
        intake.take({file});
        ASSERT_TRUE(done.wait(60000));
        EXPECT_EQ(services.queue.count(), 0);
    }
    // The pool's thread is free a moment after the worker has ended; a worker still decoding the cover would hold
    // it far longer.
    QElapsedTimer freed;
    freed.start();
    while (MediaProbe::pool()->activeThreadCount() > 0 && freed.elapsed() < 100)
        QThread::msleep(2);
    EXPECT_EQ(MediaProbe::pool()->activeThreadCount(), 0);
    for (const QString& cover : TemporaryCovers::known()) {
        if (!coversBefore.contains(cover)) {
            EXPECT_FALSE(QFile::exists(cover)) << cover.toStdString();
        }
    }
}

// The row's bit rate is that of the audio: 5 s of MP3 at 128 kb/s shows 128 Kb/s, also when tags holding a
// 300 kB picture come before or after its frames (the whole file's size over its length would give 600), and a
// FLAC file shows the same with and without a picture in its metadata.
TEST_F(IntakeFlow, RowsBitRateIsThatOfTheAudioNotOfItsTags)
{
    // A PNG of noise does not compress: about 300 kB.
    const QByteArray picture = TestSupport::noisyPng(320);
    ASSERT_GT(picture.size(), 300000);
    QFile png(path("noise.png"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly) && png.write(picture) == picture.size());
    png.close();
    const QByteArray tagsAtEnd = TestSupport::apeTag("Cover Art (Front)", "cover.png" + QByteArray(1, '\0') + picture)
                                 + TestSupport::id3v1Tag("Tagged");

    struct Case {
        QString file;
        QStringList args;
        bool tagsAtEnd;
    };
    const QStringList cbr{"-c:a", "libmp3lame", "-b:a", "128k"};
    const QList<Case> cases{
        {"plain.mp3", cbr, false},
        {"frame count, tags at end.mp3", cbr, true},
        {"no frame count, tags at end.mp3", cbr + QStringList{"-write_xing", "0"}, true},
        {"cover in front.mp3",
         QStringList{"-i", path("noise.png"), "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v",
                     "attached_pic"}
             + cbr,
         false},
    };
    QStringList files;
    for (const Case& c : cases) {
        files << path(c.file);
        ASSERT_TRUE(TestSupport::makeTone(files.last(), 5.0, c.args)) << c.file.toStdString();
        if (c.tagsAtEnd) {
            ASSERT_TRUE(TestSupport::append(files.last(), tagsAtEnd));
        }
    }
    // The same FLAC without and with the picture in its metadata.
    for (const QString& flac : {path("plain.flac"), path("picture.flac")}) {
        files << flac;
        ASSERT_TRUE(TestSupport::makeTone(flac, 5.0, {"-c:a", "flac"}));
    }
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + path("noise.png"), files.last()}), 0);
    runIntake(files);
    ASSERT_EQ(services.queue.count(), cases.size() + 2);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file.toStdString());
        EXPECT_EQ(services.queue.row(i)[colBitrate], QStringLiteral("128 Kb/s"));
        EXPECT_EQ(services.queue.row(i)[colDuration], QStringLiteral("00:00:05"));
    }
    EXPECT_EQ(services.queue.row(cases.size() + 1)[colBitrate], services.queue.row(cases.size())[colBitrate]);
}

TEST_F(IntakeFlow, DropDuringIntakeIsTakenAfterAndNothingTwice)
{
    QStringList first, second;
    for (int i = 0; i < 3; ++i) {
        first << path(QStringLiteral("a%1.wav").arg(i));
        second << path(QStringLiteral("b%1.wav").arg(i));
        ASSERT_TRUE(TestSupport::makeTone(first.last(), 0.2));
        ASSERT_TRUE(TestSupport::makeTone(second.last(), 0.2));
    }
    QStringList status;
    QObject::connect(&services.intake, &Intake::statusChanged, &services.intake,
                     [&](const QString& text) { status << text; });
    QSignalSpy done(&services.intake, &Intake::finished);
    globalFunctions::parseDroppedFiles(services.intake, first);
    EXPECT_EQ(services.intake.statusText(), "Importing File 1 of 3");
    // a second drop while the first runs, repeating one file of the first
    globalFunctions::parseDroppedFiles(services.intake, QStringList{first[1]} + second);
    ASSERT_TRUE(done.wait(60000));
    QObject::disconnect(&services.intake, &Intake::statusChanged, nullptr, nullptr);
    EXPECT_EQ(done.count(), 1);

    ASSERT_EQ(services.queue.count(), 6);
    const QStringList expected = first + second;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(services.queue.row(i).sourcePath, expected[i]);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.contains("Importing File 1 of 6"));
    EXPECT_TRUE(status.last().isEmpty());
    EXPECT_TRUE(services.intake.statusText().isEmpty());
}

TEST_F(IntakeFlow, AddCommandTakesTheChosenFilesButNotWhileConverting)
{
    const QString a = path("a.wav"), b = path("b.wav");
    ASSERT_TRUE(TestSupport::makeTone(a, 0.2));
    ASSERT_TRUE(TestSupport::makeTone(b, 0.2));
    services.scheduler.setConverting(true);
    globalFunctions::AddFiles(services.intake);
    services.scheduler.setConverting(false);
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 0);

    dialogs.openFilesAnswers = {QStringList{b, a}};
    QSignalSpy done(&services.intake, &Intake::finished);
    globalFunctions::AddFiles(services.intake);
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 1);
    ASSERT_TRUE(done.wait(60000));
    ASSERT_EQ(services.queue.count(), 2);
    EXPECT_EQ(services.queue.row(0).sourcePath, b);
    EXPECT_EQ(services.queue.row(1).sourcePath, a);

    // cancelled: nothing happens
    globalFunctions::AddFiles(services.intake);
    EXPECT_FALSE(services.intake.isRunning());
    EXPECT_EQ(services.queue.count(), 2);
}

TEST_F(IntakeFlow, EmptyHandOverStillFinishes)
{
    QSignalSpy done(&services.intake, &Intake::finished);
    globalFunctions::parseDroppedFiles(services.intake, {});
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(services.queue.count(), 0);
}

// Every file a pass turns away is named with its reason, in one message at the end of the pass; the good files
// between them are taken.
TEST_F(IntakeFlow, RefusedFilesAreListedInOneMessage)
{
    const QString good1 = path("good1.wav"), good2 = path("good2.flac");
    ASSERT_TRUE(TestSupport::makeTone(good1, 0.3));
    ASSERT_TRUE(TestSupport::makeTone(good2, 0.3, {"-c:a", "flac"}));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("text.mp3", QByteArray("this is not audio, only some words in a text file\n").repeated(40));
    QByteArray noise(64 * 1024, '\0');
    quint32 seed = 7;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    write("noise.flac", noise);
    ASSERT_TRUE(makeCover(path("photo.jpg")));
    ASSERT_TRUE(QFile::copy(path("photo.jpg"), path("photo.mp3")));
    ASSERT_TRUE(QFile::link(path("loop2.mp3"), path("loop1.mp3")));
    ASSERT_TRUE(QFile::link(path("loop1.mp3"), path("loop2.mp3")));
    ASSERT_TRUE(QDir().mkpath(path("dir.mp3")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.wav")).constData(), 0600), 0);
    write("empty.m4a", {});
    // A FLAC whose first header block claims 8 MB: its structure runs past its end, while the disk reads it well.
    QFile flac(good2);
    ASSERT_TRUE(flac.open(QIODevice::ReadOnly));
    QByteArray header = flac.readAll();
    header.replace(5, 3, "\x7f\xff\xff");
    write("header.flac", header);
    // 100 GB of zeros named .mp3, sparse: read only as far as a probe's limits, not to the time-out
    QFile huge(path("huge.mp3"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(100) << 30));
    huge.close();

    const struct {
        const char* name;
        const char* reason; // the start of the reason given
    } refused[] = {
        {"text.mp3", "not an audio file, or damaged"},
        {"noise.flac", "no audio stream"},
        {"photo.mp3", "no audio stream"},
        {"loop1.mp3", "not found"},
        {"dir.mp3", "not a regular file"},
        {"fifo.wav", "not a regular file"},
        {"empty.m4a", "empty"},
        {"header.flac", "damaged, or holds no audio that can be read"},
        {"gone1.mp3", "not found"},
        {"gone2.wav", "not found"},
        {"huge.mp3", "not an audio file, or damaged"},
    };
    QStringList files{good1};
    for (const auto& r : refused)
        files << path(r.name);
    files.insert(5, good2);
    // The rows are in and the pass has ended before the message is shown.
    int rowsAtEnd = -1, messagesAtEnd = -1;
    const auto atEnd = QObject::connect(&services.intake, &Intake::finished, [&] {
        rowsAtEnd = services.queue.count();
        messagesAtEnd = int(dialogs.log.size());
    });
    runIntake(files);
    QObject::disconnect(atEnd);
    EXPECT_EQ(rowsAtEnd, 2);
    EXPECT_EQ(messagesAtEnd, 0);

    ASSERT_EQ(services.queue.count(), 2);
    EXPECT_EQ(services.queue.row(0).sourcePath, good1);
    EXPECT_EQ(services.queue.row(1).sourcePath, good2);
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].text, "11 files were not added.");
    const QStringList lines = dialogs.log[0].informative.split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(dialogs.log[0].details, QString()); // the whole list is in the box
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("%1: %2").arg(refused[i].name, refused[i].reason)))
            << lines[i].toStdString();
}

// Files that only name other files or addresses (a list of files to play one after another, a streaming
// playlist, a session description of a network stream), whatever they are named, are no audio files: they are
// turned away as such, though the file they name is there.
TEST_F(IntakeFlow, ListsAndPlaylistsAreNoAudioFiles)
{
    const QString named = path("named.wav");
    ASSERT_TRUE(TestSupport::makeTone(named, 0.3));
    const struct {
        const char* name;
        QByteArray text;
    } lists[] = {
        {"list.mp3", "ffconcat version 1.0\nfile 'named.wav'\n"},
        {"playlist.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nnamed.wav\n#EXT-X-ENDLIST\n"},
        {"session.wav", "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio 5004 RTP/AVP 0\n"},
    };
    QStringList files;
    for (const auto& l : lists) {
        QFile f(path(l.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(l.text), l.text.size());
        files << path(l.name);
    }
    runIntake(files);

    EXPECT_EQ(services.queue.count(), 0);
    ASSERT_EQ(dialogs.log.size(), 1);
    const QStringList lines = dialogs.log[0].informative.split('\n');
    ASSERT_EQ(lines.size(), int(std::size(lists)));
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], QStringLiteral("%1: not an audio file, or damaged").arg(lists[i].name));
}

TEST_F(IntakeFlow, FilesHandedOverSeparatelyStillGetOneMessage)
{
    // Five missing files from the command line arrive one by one, while the pass they start still runs.
    QSignalSpy done(&services.intake, &Intake::finished);
    for (int i = 1; i <= 5; ++i) {
        globalFunctions::parseDroppedFiles(services.intake, {path(QStringLiteral("missing%1.mp3").arg(i))});
    }
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(done.count(), 1);
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].text, "5 files were not added.");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(dialogs.log[0].informative.contains(QStringLiteral("missing%1.mp3: not found").arg(i)));

    // one file alone is named in the message itself
    runIntake({path("alone.mp3")});
    ASSERT_EQ(dialogs.log.size(), 2);
    EXPECT_EQ(dialogs.log[1].text, "\"alone.mp3\" was not added.");
    EXPECT_EQ(dialogs.log[1].informative, "alone.mp3: not found");
    EXPECT_EQ(dialogs.log[1].icon, Dialogs::Caution);
}

// A pass that turns away more files than the box lists names every one of them in the box's details, in the order
// they were handed over.
TEST_F(IntakeFlow, EveryFileNotAddedIsInTheDetails)
{
    QStringList files;
    QStringList expected;
    for (int i = 1; i <= 20; ++i) {
        const QString name = QStringLiteral("gone%1.mp3").arg(i);
        files << path(name);
        expected << name + QStringLiteral(": not found");
    }
    const QString good = path("good.wav");
    ASSERT_TRUE(TestSupport::makeTone(good, 0.3));
    files.insert(7, good);
    runIntake(files);

    EXPECT_EQ(services.queue.count(), 1);
    ASSERT_EQ(dialogs.log.size(), 1);
    const Dialogs::Request& box = dialogs.log[0];
    EXPECT_EQ(box.kind, Dialogs::Message);
    EXPECT_EQ(box.text, "20 files were not added.");
    const QStringList shown = box.informative.split('\n');
    ASSERT_EQ(shown.size(), Intake::kListedRefusals);
    EXPECT_EQ(shown.last(), QStringLiteral("and %1 more").arg(20 - Intake::kListedRefusals + 1));
    EXPECT_EQ(box.details.split('\n'), expected);
}

TEST(IntakeRefusals, LongListsEndWithHowManyMore)
{
    QList<Intake::Refusal> refused;
    for (int i = 0; i < 200; ++i)
        refused.append({QStringLiteral("/m/odd%1.mp3").arg(i), QStringLiteral("empty")});
    QString informative;
    EXPECT_EQ(Intake::refusalMessage(refused, &informative), "200 files were not added.");
    const QStringList lines = informative.split('\n');
    ASSERT_EQ(lines.size(), Intake::kListedRefusals);
    EXPECT_EQ(lines.first(), "odd0.mp3: empty");
    EXPECT_EQ(lines.last(), QStringLiteral("and %1 more").arg(200 - Intake::kListedRefusals + 1));
    // the details hold every file
    QString details;
    Intake::refusalMessage(refused, &informative, &details);
    const QStringList all = details.split('\n');
    ASSERT_EQ(all.size(), 200);
    EXPECT_EQ(all.first(), "odd0.mp3: empty");
    EXPECT_EQ(all.last(), "odd199.mp3: empty");

    // a list that just fits is shown whole
    refused.resize(Intake::kListedRefusals);
    EXPECT_EQ(Intake::refusalMessage(refused, &informative),
              QStringLiteral("%1 files were not added.").arg(Intake::kListedRefusals));
    EXPECT_EQ(informative.split('\n').size(), Intake::kListedRefusals);
    EXPECT_FALSE(informative.contains("more"));
    Intake::refusalMessage(refused, &informative, &details);
    EXPECT_EQ(details, QString());
}

TEST_F(IntakeFlow, IntakeNeedsNoTranscoderProcess)
{
    const QString a = path("a.wav"), b = path("b.wav");
    ASSERT_TRUE(TestSupport::makeTone(a, 0.2));
    ASSERT_TRUE(TestSupport::makeTone(b, 0.2));
    ToolPaths::setToolOverride("coreaudiohelper", path("no-such-tool"));
    ToolPaths::setToolOverride("metaflac", path("no-such-tool"));
    runIntake({a, b});
    EXPECT_EQ(services.queue.count(), 2);
    EXPECT_EQ(dialogs.log.size(), 0);
}

TEST_F(IntakeFlow, ProtectedFileIsRefused)
{
    // An AAC file whose sample entry says "drms", as a protected purchase's does.
    const QString m4a = path("song.m4a"), m4p = path("song.m4p");
    ASSERT_TRUE(TestSupport::makeTone(m4a, 0.5, {"-c:a", "aac"}));
    QFile in(m4a);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    const int entry = bytes.indexOf("stsd");
    ASSERT_GE(entry, 0);
    const int format = bytes.indexOf("mp4a", entry);
    ASSERT_GT(format, entry);
    bytes.replace(format, 4, "drms");
    QFile out(m4p);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    runIntake({m4p});
    EXPECT_EQ(services.queue.count(), 0);
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log[0].text, "song.m4p is a DRM protected file!");
    EXPECT_EQ(dialogs.log[0].informative, "Converting DRM protected files is not supported.");
}

// Probes given up at the time-out are named in the pass's one message with the other files it turned away, not
// each in a box of its own; nothing of them is added.
TEST_F(IntakeFlow, ProbesGivenUpAreListedInThePassesOneMessage)
{
    const QString a = path("x.wav"), b = path("y.flac");
    ASSERT_TRUE(TestSupport::makeTone(a, 0.2));
    ASSERT_TRUE(TestSupport::makeTone(b, 0.2, {"-c:a", "flac"}));
    MediaProbe::setTimeoutMs(0);
    runIntake({a, b});
    EXPECT_EQ(services.queue.count(), 0);
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].text, "2 files were not added.");
    EXPECT_EQ(dialogs.log[0].informative, "x.wav: took too long to read\ny.flac: took too long to read");
}

// The covers taken out at intake go with the last row that shows them.
TEST_F(IntakeFlow, CoverFilesGoWithTheirRows)
{
    const QString jpg = path("cover.jpg");
    ASSERT_TRUE(makeCover(jpg));
    const QString mp3 = path("one.mp3");
    ASSERT_TRUE(makeCoveredMp3(mp3, jpg));
    const QString image = path("Live.flac");
    ASSERT_TRUE(TestSupport::makeTone(image, 20, {"-c:a", "flac"}, 8000, 1));
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + jpg, image}), 0);
    QFile sheet(path("Live.cue"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n");
    sheet.close();
    dialogs.askAnswers = {0};
    runIntake({mp3, image});

    QueueModel& q = services.queue;
    ASSERT_EQ(q.count(), 3);
    const QString shared = q.row(0).coverArtFile;
    ASSERT_FALSE(shared.isEmpty());
    EXPECT_TRUE(QFileInfo(shared).fileName().startsWith("cover-"));
    EXPECT_TRUE(QFile::exists(shared));
    // the same picture in both files: one file, and one copy of it in memory, for all three rows
    EXPECT_EQ(q.row(1).coverArtFile, shared);
    EXPECT_EQ(q.row(2).coverArtFile, shared);
    EXPECT_EQ(q.row(0).thumbnail.cacheKey(), q.row(1).thumbnail.cacheKey());
    EXPECT_EQ(q.row(1).gridItem.cover.cacheKey(), q.row(0).thumbnail.cacheKey()); // tracks show the display cover

    q.removeRowAt(0); // the MP3: both tracks of the image still show the picture
    EXPECT_TRUE(QFile::exists(shared));
    q.removeRowAt(0); // the first track: the second still shows it
    EXPECT_TRUE(QFile::exists(shared));
    q.removeRowAt(0);
    EXPECT_FALSE(QFile::exists(shared));

    // a picture of its own is a file of its own; the file of a picture whose rows went is not taken again
    const QString blue = path("blue.jpg");
    ASSERT_TRUE(makeCover(blue, "blue"));
    const QString other = path("other.mp3");
    ASSERT_TRUE(makeCoveredMp3(other, blue));
    runIntake({mp3, other});
    ASSERT_EQ(q.count(), 2);
    EXPECT_NE(q.row(0).coverArtFile, q.row(1).coverArtFile);
    EXPECT_NE(q.row(0).coverArtFile, shared);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(QFile::exists(q.row(i).coverArtFile)) << i;
    q.clear();

    // clearing the queue takes its covers along
    runIntake({mp3});
    ASSERT_EQ(q.count(), 1);
    const QString again = q.row(0).coverArtFile;
    EXPECT_TRUE(QFile::exists(again));
    q.clear();
    EXPECT_FALSE(QFile::exists(again));
    // the source files themselves are never touched
    EXPECT_TRUE(QFile::exists(mp3));
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_TRUE(QFile::exists(jpg));
}

// Quitting in the middle of a large intake: the probes still running throw their covers away, those already made
// go with the files that were not taken, and a later intake works as before.
TEST_F(IntakeFlow, CancelledIntakeLeavesNoCoverFiles)
{
    const QString jpg = path("cover.jpg");
    ASSERT_TRUE(makeCover(jpg));
    const QString first = path("0000.mp3");
    ASSERT_TRUE(makeCoveredMp3(first, jpg));
    // Enough files that the intake is still busy when the first rows are in, as fast as its workers go.
    QStringList files{first};
    for (int i = 1; i < 2000; ++i) {
        files << path(QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(first, files.last()));
    }
    const QDir temporary(SpecialFolders::temporary());
    const auto covers = [&temporary] { return temporary.entryList({"cover-*.jpg"}, QDir::Files); };
    const QStringList before = covers();

    QSignalSpy done(&services.intake, &Intake::finished);
    services.intake.take(files);
    // Some rows are in, most files are still on their way.
    ASSERT_TRUE(QTest::qWaitFor([this] { return services.queue.count() > 0; }, 60000));
    services.intake.cancelAll();
    EXPECT_FALSE(services.intake.isRunning());
    EXPECT_EQ(done.count(), 1);
    MediaProbe::pool()->waitForDone();
    QCoreApplication::processEvents();
    const int taken = services.queue.count();
    EXPECT_LT(taken, files.size());
    // Every cover file left belongs to a row.
    QSet<QString> shown;
    for (int i = 0; i < taken; ++i)
        shown << QFileInfo(services.queue.row(i).coverArtFile).fileName();
    QStringList left = covers();
    for (const QString& f : before)
        left.removeAll(f);
    for (const QString& f : std::as_const(left))
        EXPECT_TRUE(shown.contains(f)) << f.toStdString() << " belongs to no row";
    services.queue.clear();

    runIntake({files.last()});
    ASSERT_EQ(services.queue.count(), 1);
    EXPECT_EQ(services.queue.row(0).sourcePath, files.last());
    EXPECT_FALSE(services.queue.row(0).coverArtFile.isEmpty());
}

// --- CUE sheets -------------------------------------------------------------------------------------------------

const char* kExampleSheet = "REM GENRE Rock\r\n"
                            "REM DATE 1999\r\n"
                            "PERFORMER \"A/B, C\"\r\n"
                            "TITLE \"Live, Vol 1\"\r\n"
                            "FILE \"Live.flac\" WAVE\r\n"
                            "  TRACK 01 AUDIO\r\n"
                            "    TITLE \"Intro\"\r\n"
                            "    PERFORMER \"Guest\"\r\n"
                            "    INDEX 01 00:00:00\r\n"
                            "  TRACK 02 AUDIO\r\n"
                            "    TITLE \"Song, Part 2\"\r\n"
                            "    INDEX 00 03:20:00\r\n"
                            "    INDEX 01 03:25:47\r\n";

class CueFlow : public IntakeFlow {
protected:
    void SetUp() override
    {
        IntakeFlow::SetUp();
        image = path("Live.flac");
        // ten minutes, kept small: 8 kHz mono
        ASSERT_TRUE(TestSupport::makeTone(
            image, 600, {"-c:a", "flac", "-metadata", "GENRE=Pop", "-metadata", "ARTIST=Probe Artist"}, 8000, 1));
    }
    void writeSheet(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString image;
};

TEST_F(CueFlow, ExampleSheetGivesTwoTrackRows)
{
    writeSheet("Live.cue", kExampleSheet);
    dialogs.askAnswers = {0};
    runIntake({image});

    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log[0].text, "This .flac file has a .cue file.");
    EXPECT_EQ(dialogs.log[0].informative, "Do you want to split all audio tracks?");
    EXPECT_EQ(dialogs.log[0].buttons, (QStringList{"Split Audio Tracks", "Continue"}));
    EXPECT_EQ(dialogs.log[0].icon, Dialogs::Caution);

    QueueModel& q = services.queue;
    ASSERT_EQ(q.count(), 2);
    const QueueRow& t1 = q.row(0);
    const QueueRow& t2 = q.row(1);
    for (const QueueRow* r : {&t1, &t2}) {
        EXPECT_EQ(r->sourcePath, image);
        EXPECT_EQ((*r)[colArtist], "AB C");
        EXPECT_EQ((*r)[colAlbum], "Live Vol 1");
        EXPECT_EQ((*r)[colGenre], "Rock");
        EXPECT_EQ((*r)[colYear], "1999");
        EXPECT_EQ((*r)[colTrackTotal], "2");
        EXPECT_EQ((*r)[colSplitSegment], "1");
        EXPECT_EQ((*r)[colSourceKind], "flac");
        EXPECT_EQ((*r)[colSize], "");
        EXPECT_EQ((*r)[colSourceCodec], "FLAC");
        EXPECT_EQ((*r)[colAudioStream], "0");
        EXPECT_EQ((*r)[colChecked], "1");
    }
    EXPECT_EQ(t1[colTitle], "Intro");
    EXPECT_EQ(t1[colTrackNumber], "1");
    EXPECT_EQ(t1[colSegmentStart], "0");
    EXPECT_EQ(t1[colSegmentLength], "205.627"); // 03:25:47 keeps its 47 frames
    EXPECT_EQ(t1[colDuration], "00:03:25");
    EXPECT_EQ(t1[colDurationSeconds], "205");
    EXPECT_EQ(t2[colTitle], "Song Part 2");
    EXPECT_EQ(t2[colTrackNumber], "2");
    EXPECT_EQ(t2[colSegmentStart], "205.627");
    EXPECT_EQ(t2[colSegmentLength], "394.373");
    EXPECT_EQ(t2[colDuration], "00:06:34");
    EXPECT_EQ(t2[colDurationSeconds], "394");
    EXPECT_EQ(t2.gridItem.title, "Song Part 2");
    EXPECT_EQ(t2.gridItem.album, "Live Vol 1");
}

// A French sheet written on Windows: three audio tracks and a data track.
const char* kWindowsSheet = "REM GENRE \"Chanson française\"\n"
                            "PERFORMER \"Édith Piaf\"\n"
                            "TITLE \"Succès éternels – à l’Olympia\"\n"
                            "FILE \"Édith Piaf.wav\" WAVE\n"
                            "  TRACK 01 AUDIO\n"
                            "    TITLE \"L’Hymne à l’amour\"\n"
                            "    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n"
                            "    TITLE \"Café des délices – été 1950\"\n"
                            "    INDEX 01 00:04:00\n"
                            "  TRACK 03 AUDIO\n"
                            "    TITLE \"Mon cœur est un violon\"\n"
                            "    INDEX 01 00:07:00\n"
                            "  TRACK 04 MODE1/2352\n"
                            "    INDEX 01 00:10:00\n";

QByteArray inEncoding(const char* utf8, const char* encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

struct SheetCase {
    const char* name;
    const char* sheetFile;
    QByteArray bytes;
    int answer; // answer to the question
    int rows;
    bool split;
    int messages;
    const char* firstTitle;
};

void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.sheetFile << " answered " << c.answer << " gives " << c.rows << " rows"
        << (c.split ? ", split" : ", whole") << ", " << c.messages << " messages";
    if (*c.firstTitle)
        *os << ", first title " << TestSupport::quoted(c.firstTitle);
}

class CueCases : public CueFlow, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(CueCases, SplitOrWholeFile)
{
    const SheetCase c = GetParam();
    writeSheet(c.sheetFile, c.bytes);
    dialogs.askAnswers = {c.answer};
    runIntake({image});
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), c.messages);
    ASSERT_EQ(services.queue.count(), c.rows);
    EXPECT_EQ(services.queue.row(0)[colTitle], QString::fromUtf8(c.firstTitle));
    if (!c.split) {
        const QueueRow& r = services.queue.row(0);
        EXPECT_EQ(r[colSplitSegment], "0");
        EXPECT_EQ(r[colDuration], "00:10:00");
        EXPECT_EQ(r[colArtist], "Probe Artist");
        EXPECT_EQ(r[colGenre], "Pop");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CueCases,
    ::testing::Values(
        SheetCase{"Continue", "Live.cue", kExampleSheet, 1, 1, false, 0, ""},
        SheetCase{"Escape", "Live.cue", kExampleSheet, ScriptedDialogs::Escape, 1, false, 0, ""},
        SheetCase{"SecondCandidate", "Live.flac.cue", kExampleSheet, 0, 2, true, 0, "Intro"},
        SheetCase{"Utf8", "Live.cue",
                  "\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\"\nTRACK 01 AUDIO\nTITLE \"Bj\xC3\xB6rk\"\nINDEX 01 00:00:00\n", 0,
                  1, true, 0, "Bj\xC3\xB6rk"},
        SheetCase{"Windows1252", "Live.cue", inEncoding(kWindowsSheet, "windows-1252"), 0, 3, true, 0,
                  "L’Hymne à l’amour"},
        SheetCase{"Utf16LE", "Live.cue", inEncoding(kWindowsSheet, "UTF-16LE"), 0, 3, true, 0, "L’Hymne à l’amour"},
        // several files, none of them this image: told, and the whole file is queued
        SheetCase{"OtherFiles", "Live.cue",
                  "FILE \"CD1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                  "FILE \"CD2.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
                  0, 1, false, 1, ""},
        SheetCase{"OneOfTheFiles", "Live.cue",
                  "FILE \"CD1.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Other\"\nINDEX 01 00:00:00\n"
                  "FILE \"live.wav\" WAVE\nTRACK 02 AUDIO\nTITLE \"Mine\"\nINDEX 01 00:00:00\n",
                  0, 1, true, 0, "Mine"},
        // no INDEX 01: told, and the whole file is queued instead of nothing
        SheetCase{"NoIndex01", "Live.cue", "TITLE \"Album\"\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", 0, 1, false, 1, ""},
        SheetCase{"PastTheEnd", "Live.cue", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 11:00:00\n", 0,
                  1, false, 1, ""}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// The sheet is read and decoded with the probe, on the probe's worker: the window never waits for a sheet in a
// legacy code page. What the user is asked about is what is split, even when the sheet goes while the question is
// open.
TEST_F(CueFlow, SheetIsReadWithTheProbeNotAfterTheQuestion)
{
    writeSheet("Live.cue", inEncoding(kWindowsSheet, "windows-1252"));
    dialogs.askAnswers = {0};
    dialogs.onRequest = [this](const Dialogs::Request& request) {
        if (request.kind == Dialogs::Ask) {
            ASSERT_TRUE(QFile::remove(path("Live.cue")));
        }
    };
    runIntake({image});
    EXPECT_FALSE(QFile::exists(path("Live.cue")));
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    ASSERT_EQ(services.queue.count(), 3);
    EXPECT_EQ(services.queue.row(0)[colTitle], "L’Hymne à l’amour");
    EXPECT_EQ(services.queue.row(1)[colTitle], "Café des délices – été 1950");
    EXPECT_EQ(services.queue.row(2)[colSegmentStart], "7");
    EXPECT_EQ(services.queue.row(2)[colArtist], "Édith Piaf");
}

TEST_F(CueFlow, Utf8SheetValuesReachTheRows)
{
    writeSheet("Live.cue", "TITLE \"Caf\xC3\xA9\"\nPERFORMER \"Bj\xC3\xB6rk\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    dialogs.askAnswers = {0};
    runIntake({image});
    ASSERT_EQ(services.queue.count(), 1);
    const QueueRow& r = services.queue.row(0);
    EXPECT_EQ(r[colAlbum], QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(r[colArtist], QString::fromUtf8("Bj\xC3\xB6rk"));
    EXPECT_EQ(r[colGenre], "Pop"); // no REM GENRE: the probe's genre stays
    EXPECT_EQ(r[colSegmentLength], "600");
}

// A sheet that cannot be split says why, naming the line at fault; the image is queued whole.
TEST_F(CueFlow, RefusalNamesTheLine)
{
    writeSheet("Live.cue", "FILE \"Live.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                           "TRACK 02 AUDIO\r\nINDEX 01 03:25.500\r\n");
    dialogs.askAnswers = {0};
    runIntake({image});
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    const auto& said = dialogs.log.last();
    EXPECT_EQ(said.text, "The tracks of \"Live.flac\" cannot be split.");
    EXPECT_TRUE(said.informative.startsWith("Line 5 of the .cue file (\"INDEX 01 03:25.500\") has no time of the form "
                                            "MM:SS:FF"))
        << said.informative.toStdString();
    ASSERT_EQ(services.queue.count(), 1);
    EXPECT_EQ(services.queue.row(0)[colSplitSegment], "0");
}

// A sheet for thousands of files, none of them this image: the box names a few FILE lines and holds all of them
// in its details, so it stays the size of a box.
TEST_F(CueFlow, RefusalOfManyFileLinesListsThemInTheDetails)
{
    QByteArray sheet;
    for (int i = 1; i <= 2000; ++i)
        sheet += "FILE \"Disc " + QByteArray::number(i) + ".wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n";
    writeSheet("Live.cue", sheet);
    dialogs.askAnswers = {0};
    runIntake({image});
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    const auto& said = dialogs.log.last();
    EXPECT_EQ(said.text, "The tracks of \"Live.flac\" cannot be split.");
    EXPECT_EQ(said.informative.count(QStringLiteral("FILE ")), 3) << said.informative.toStdString();
    EXPECT_TRUE(said.informative.contains("and 1997 more.")) << said.informative.toStdString();
    EXPECT_EQ(said.details.count(QLatin1Char('\n')), 1999);
    EXPECT_TRUE(said.details.endsWith("line 5998: FILE \"Disc 2000.wav\" WAVE"))
        << said.details.right(80).toStdString();
    ASSERT_EQ(services.queue.count(), 1);
    EXPECT_EQ(services.queue.row(0)[colSplitSegment], "0");
}

TEST_F(CueFlow, Mp3BesideASheetIsNotAsked)
{
    const QString mp3 = path("Live.mp3");
    ASSERT_TRUE(TestSupport::makeTone(mp3, 0.5));
    writeSheet("Live.cue", kExampleSheet);
    writeSheet("Live.mp3.cue", kExampleSheet);
    runIntake({mp3});
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
    EXPECT_EQ(services.queue.count(), 1);
}

// A sheet added on its own is no audio file: the message says how sheets are split and names the file the sheet
// lists, and following its advice splits the tracks.
TEST_F(CueFlow, SheetAddedOnItsOwnNamesItsAudioFile)
{
    writeSheet("Live.cue", kExampleSheet);
    writeSheet("Disc 2.cue", "TITLE \"Two\"\nFILE Gone.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    writeSheet("Notes.CUE", "REM only a remark\n");
    const struct {
        const char* name;
        const char* reason;
    } sheets[] = {
        {"Live.cue",
         "a CUE sheet is split through its audio file: add \"Live.flac\" and choose \"Split Audio Tracks\""},
        {"Disc 2.cue", "a CUE sheet is split through its audio file, and the one it names, \"Gone.wav\", is missing"},
        {"Notes.CUE", "a CUE sheet is split through its audio file, and this one names none"},
    };
    QStringList files;
    QStringList expected;
    for (const auto& c : sheets) {
        files << path(c.name);
        expected << QStringLiteral("%1: %2").arg(c.name, c.reason);
    }
    runIntake(files);

    EXPECT_EQ(services.queue.count(), 0);
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].text, "3 files were not added.");
    EXPECT_EQ(dialogs.log[0].informative, expected.join('\n'));
    EXPECT_FALSE(dialogs.log[0].informative.contains("not an audio file"));

    // The advice holds: the audio file it names brings the sheet's question, and its tracks.
    dialogs.log.clear();
    dialogs.askAnswers = {0};
    runIntake({image});
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(services.queue.count(), 2);
}

// A pipe named .cue is no sheet either: it is turned away as such, and nothing opens it (its reader would wait for
// a writer for ever).
TEST_F(CueFlow, PipeNamedAsASheetIsNotOpened)
{
    const QString pipe = path("Pipe.cue");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(TestSupport::pipeOpenedDuring(pipe, [&] { runIntake({pipe}); }));
    EXPECT_EQ(services.queue.count(), 0);
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].informative, "Pipe.cue: not a regular file");
}

} // namespace
