// The intake end to end: real transcoder and metaflac on tones made here, CUE splits, refusals, time-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

#include "TestSupport.h"
#include "app/globalProperties.h"
#include "intake/CoverExtractor.h"
#include "intake/Intake.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class IntakeFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QueueModel::instance().clear();
        ToolPaths::clearToolOverrides();
        MediaProbe::setTimeoutMs(25000);
        Intake::instance().setMaxParallel(4);
        globalProperties::bestanden.clear();
        globalProperties::progresstext.clear();
    }
    void TearDown() override
    {
        Intake::instance().cancelAll();
        ToolPaths::clearToolOverrides();
        MediaProbe::setTimeoutMs(25000);
        QueueModel::instance().clear();
    }

    // Hands files over and waits until the intake has handled all of them.
    void runIntake(const QStringList& paths)
    {
        QSignalSpy done(&Intake::instance(), &Intake::finished);
        Intake::instance().take(paths);
        ASSERT_TRUE(done.wait(120000));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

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
    ScopedScriptedDialogs dialogs;
};

bool makeCover(const QString& out, const QString& color = "red")
{
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor(color));
    return img.save(out);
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
    ASSERT_TRUE(TestSupport::makeTone(
        mp3, 1.0,
        {"-i", jpg, "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic", "-id3v2_version",
         "3", "-metadata", "title=Part 1: Intro", "-metadata", "artist=AC/DC ,", "-metadata", "track=3/12"}, 44100, 1));
    ASSERT_TRUE(TestSupport::makeTone(flac, 1.0, {"-c:a", "flac", "-metadata", "ALBUM=Alb"}));
    ASSERT_TRUE(TestSupport::makeTone(pngFlac, 1.0, {"-c:a", "flac"}));
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + jpg, flac}), 0);
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + png, pngFlac}), 0);

    const QString realFfmpeg = ToolPaths::tool("coreaudiohelper");
    ToolPaths::setToolOverride("coreaudiohelper", loggingWrapper("coreaudiohelper", realFfmpeg));
    ToolPaths::setToolOverride("metaflac", loggingWrapper("metaflac", "/usr/bin/metaflac"));
    {
        // The tools run in the test's folder, where a "$(touch …)" would leave its file; the working folder is
        // given back even when the intake fails.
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

    QueueModel& q = QueueModel::instance();
    ASSERT_EQ(q.count(), 3);
    const QueueRow& a = q.row(0);
    EXPECT_EQ(a.sourcePath, mp3);
    EXPECT_EQ(a[colSourcePath], mp3);
    EXPECT_EQ(a[colFileName], "Song $(id) `id`.mp3");
    EXPECT_EQ(a[colSourceFolder], folder);
    EXPECT_EQ(a[colTitle], "Part 1 Intro");
    EXPECT_EQ(a[colArtist], "ACDC");         // trimmed in the row
    EXPECT_EQ(a.gridItem.artist, "ACDC ");   // the grid item keeps the blank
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
    EXPECT_NE(b.coverArtFile, a.coverArtFile);
    EXPECT_EQ(QImage(b.coverArtFile).size(), QSize(300, 200));
    EXPECT_EQ(b.thumbnail.size(), QSize(128, 128));

    // a PNG picture block is kept, stored as JPEG
    const QueueRow& c = q.row(2);
    ASSERT_FALSE(c.coverArtFile.isEmpty());
    QImageReader rc(c.coverArtFile);
    rc.setDecideFormatFromContent(true);
    EXPECT_EQ(rc.format(), "jpeg");

    // exactly the probes and the extractions ran, each with the paths as single arguments (in any order: they
    // run in parallel)
    QList<QStringList> ff = calls("coreaudiohelper");
    ASSERT_EQ(ff.size(), 4);
    for (QStringList& call : ff) {
        if (call.size() == 9 && call.last().startsWith(QDir::tempPath()))
            call.last() = "<image>";
    }
    EXPECT_TRUE(ff.contains(QStringList{"-i", mp3}));
    EXPECT_TRUE(ff.contains(QStringList{"-i", mp3, "-an", "-f", "image2", "-vframes", "1", "-y", "<image>"}));
    EXPECT_TRUE(ff.contains(QStringList{"-i", flac}));
    EXPECT_TRUE(ff.contains(QStringList{"-i", pngFlac}));
    QList<QStringList> mf = calls("metaflac");
    ASSERT_EQ(mf.size(), 2);
    for (QStringList& call : mf) {
        ASSERT_EQ(call.size(), 2);
        EXPECT_TRUE(call[0].startsWith("--export-picture-to=" + QDir::tempPath()));
        call[0] = "<image>";
    }
    EXPECT_TRUE(mf.contains(QStringList{"<image>", flac}));
    EXPECT_TRUE(mf.contains(QStringList{"<image>", pngFlac}));
}

TEST_F(IntakeFlow, FileWithoutCoverGetsNoCoverFile)
{
    const QString wav = path("plain.wav");
    ASSERT_TRUE(TestSupport::makeTone(wav, 1.0));
    runIntake({wav});
    ASSERT_EQ(QueueModel::instance().count(), 1);
    const QueueRow& r = QueueModel::instance().row(0);
    EXPECT_TRUE(r.coverArtFile.isEmpty());
    EXPECT_EQ(r[colSourceCodec], "PCM");
}

TEST_F(IntakeFlow, RowsFollowArrivalOrderWhileProbesRunInParallel)
{
    // The first file's probe is held back; the rows still come in the order the files arrived.
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        files << path(QStringLiteral("%1%2.wav").arg(i == 0 ? "slow" : "f").arg(i));
        ASSERT_TRUE(TestSupport::makeTone(files.last(), 0.2));
    }
    const QString real = ToolPaths::tool("coreaudiohelper");
    ToolPaths::setToolOverride(
        "coreaudiohelper",
        TestSupport::writeScript(path("slowfirst"),
                                 QStringLiteral("case \"$2\" in *slow*) sleep 1;; esac\nexec '%1' \"$@\"\n").arg(real)));
    Intake::instance().setMaxParallel(3);
    runIntake(files);
    ASSERT_EQ(QueueModel::instance().count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QueueModel::instance().row(i).sourcePath, files[i]);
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
    QObject::connect(&Intake::instance(), &Intake::statusChanged, &Intake::instance(),
                     [&] { status << globalProperties::progresstext; });
    QSignalSpy done(&Intake::instance(), &Intake::finished);
    globalProperties::bestanden = first;
    globalFunctions::parseDroppedFiles();
    EXPECT_TRUE(globalProperties::bestanden.isEmpty());
    EXPECT_EQ(globalProperties::progresstext, "Importing File 1 of 3");
    // a second drop while the first runs, repeating one file of the first
    globalProperties::bestanden = QStringList{first[1]} + second;
    globalFunctions::parseDroppedFiles();
    ASSERT_TRUE(done.wait(60000));
    QObject::disconnect(&Intake::instance(), &Intake::statusChanged, nullptr, nullptr);
    EXPECT_EQ(done.count(), 1);

    ASSERT_EQ(QueueModel::instance().count(), 6);
    const QStringList expected = first + second;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QueueModel::instance().row(i).sourcePath, expected[i]);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.contains("Importing File 1 of 6"));
    EXPECT_TRUE(status.last().isEmpty());
    EXPECT_TRUE(globalProperties::progresstext.isEmpty());
}

TEST_F(IntakeFlow, AddCommandTakesTheChosenFilesButNotWhileConverting)
{
    const QString a = path("a.wav"), b = path("b.wav");
    ASSERT_TRUE(TestSupport::makeTone(a, 0.2));
    ASSERT_TRUE(TestSupport::makeTone(b, 0.2));
    globalProperties::isConverting = true;
    globalFunctions::AddFiles();
    globalProperties::isConverting = false;
    EXPECT_EQ(dialogs.countOf("openFiles"), 0);

    dialogs.openFilesAnswers = {QStringList{b, a}};
    QSignalSpy done(&Intake::instance(), &Intake::finished);
    globalFunctions::AddFiles();
    EXPECT_EQ(dialogs.countOf("openFiles"), 1);
    ASSERT_TRUE(done.wait(60000));
    ASSERT_EQ(QueueModel::instance().count(), 2);
    EXPECT_EQ(QueueModel::instance().row(0).sourcePath, b);
    EXPECT_EQ(QueueModel::instance().row(1).sourcePath, a);

    // cancelled: nothing happens
    globalFunctions::AddFiles();
    EXPECT_FALSE(Intake::instance().isRunning());
    EXPECT_EQ(QueueModel::instance().count(), 2);
}

TEST_F(IntakeFlow, EmptyHandOverStillFinishes)
{
    QSignalSpy done(&Intake::instance(), &Intake::finished);
    globalFunctions::parseDroppedFiles();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(QueueModel::instance().count(), 0);
}

TEST_F(IntakeFlow, RefusedFilesGetAClearMessageAndTheRestGoesOn)
{
    const QString good = path("good.wav");
    const QString junk = path("junk.mp3");
    const QString picture = path("picture.png");
    ASSERT_TRUE(TestSupport::makeTone(good, 0.5));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not audio\n");
    }
    ASSERT_TRUE(makeCover(picture));
    runIntake({junk, picture, good});
    ASSERT_EQ(QueueModel::instance().count(), 1);
    EXPECT_EQ(QueueModel::instance().row(0).sourcePath, good);
    // the unreadable file is named; the picture without sound is passed over silently
    ASSERT_EQ(dialogs.countOf("message"), 1);
    EXPECT_TRUE(dialogs.log[0].text.contains("junk.mp3"));
    EXPECT_FALSE(dialogs.log[0].informative.isEmpty());
}

TEST_F(IntakeFlow, MissingTranscoderIsSaidOnce)
{
    const QString a = path("a.wav"), b = path("b.wav");
    ASSERT_TRUE(TestSupport::makeTone(a, 0.2));
    ASSERT_TRUE(TestSupport::makeTone(b, 0.2));
    ToolPaths::setToolOverride("coreaudiohelper", path("no-such-tool"));
    runIntake({a, b});
    EXPECT_EQ(QueueModel::instance().count(), 0);
    ASSERT_EQ(dialogs.countOf("message"), 1);
    EXPECT_TRUE(dialogs.log[0].informative.contains("missing"));
}

TEST_F(IntakeFlow, ProtectedFileIsRefused)
{
    const QString m4p = path("song.m4p");
    QFile(m4p).open(QIODevice::WriteOnly);
    ToolPaths::setToolOverride(
        "coreaudiohelper",
        TestSupport::writeScript(path("drms"),
                                 "cat >&2 <<'EOF'\n"
                                 "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'song.m4p':\n"
                                 "  Duration: 00:03:00.00, start: 0.000000, bitrate: 130 kb/s\n"
                                 "  Stream #0:0[0x1](eng): Audio: none (drms / 0x736D7264), 44100 Hz, 2 channels\n"
                                 "EOF\nexit 1\n"));
    runIntake({m4p});
    EXPECT_EQ(QueueModel::instance().count(), 0);
    ASSERT_EQ(dialogs.countOf("message"), 1);
    EXPECT_EQ(dialogs.log[0].text, "song.m4p is a DRM protected file!");
    EXPECT_EQ(dialogs.log[0].informative, "Converting DRM protected files is not supported.");
}

TEST_F(IntakeFlow, ProbeTimeOutGivesUpAndLeavesNoProcess)
{
    ToolPaths::setToolOverride("coreaudiohelper", TestSupport::writeScript(path("sleeper"), "exec sleep 60\n"));
    MediaProbe::setTimeoutMs(500);
    const QString file = path("x.wav");
    QFile(file).open(QIODevice::WriteOnly);
    globalProperties::metadataArtist = "before";

    MediaProbe probe;
    QSignalSpy spy(&probe, &MediaProbe::finished);
    probe.start(file);
    // The tool's id is known once it is forked, whether or not it got to run anything before the time-out.
    const pid_t pid = pid_t(probe.processId());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(spy.wait(30000));
    const auto outcome = spy.at(0).at(0).value<MediaProbe::Outcome>();
    EXPECT_FALSE(outcome.completed);
    QCoreApplication::processEvents();  // lets the stopped tool be released
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(::kill(pid, 0), 0);

    // through the intake: the message, no row, the probe properties untouched by the probe
    runIntake({file});
    EXPECT_EQ(QueueModel::instance().count(), 0);
    ASSERT_EQ(dialogs.countOf("message"), 1);
    EXPECT_EQ(dialogs.log[0].text, "Could not scan file");
    EXPECT_TRUE(dialogs.log[0].informative.startsWith("Possible corrupted file."));
}

TEST_F(IntakeFlow, BlockingScanLeavesPropertiesOnTimeOut)
{
    ToolPaths::setToolOverride("coreaudiohelper", TestSupport::writeScript(path("sleeper"), "exec sleep 60\n"));
    MediaProbe::setTimeoutMs(300);
    globalProperties::metadataArtist = "before";
    EXPECT_FALSE(globalFunctions::scanMedia(path("x.wav")));
    EXPECT_EQ(globalProperties::metadataArtist, "before");
    EXPECT_FALSE(globalProperties::keepscanningMediaInfo);
}

// --- CUE sheets -------------------------------------------------------------------------------------------------

const char* kExampleSheet =
    "REM GENRE Rock\r\n"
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
        ASSERT_TRUE(TestSupport::makeTone(image, 600, {"-c:a", "flac", "-metadata", "GENRE=Pop", "-metadata",
                                                       "ARTIST=Probe Artist"},
                                          8000, 1));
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

    ASSERT_EQ(dialogs.countOf("ask"), 1);
    EXPECT_EQ(dialogs.log[0].text, "This .flac file has a .cue file.");
    EXPECT_EQ(dialogs.log[0].informative, "Do you want to split all audio tracks?");
    EXPECT_EQ(dialogs.log[0].buttons, (QStringList{"Split Audio Tracks", "Continue"}));
    EXPECT_EQ(dialogs.log[0].icon, Dialogs::Caution);

    QueueModel& q = QueueModel::instance();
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
    EXPECT_EQ(t1[colSegmentLength], "205.627");  // 03:25:47 keeps its 47 frames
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
    EXPECT_EQ(globalProperties::duration, "00:06:34");
}

struct SheetCase {
    const char* name;
    const char* sheetFile;
    QByteArray bytes;
    int answer;           // answer to the question
    int rows;
    bool split;
    int messages;
    const char* firstTitle;
};

class CueCases : public CueFlow, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(CueCases, SplitOrWholeFile)
{
    const SheetCase c = GetParam();
    writeSheet(c.sheetFile, c.bytes);
    dialogs.askAnswers = {c.answer};
    runIntake({image});
    EXPECT_EQ(dialogs.countOf("ask"), 1);
    EXPECT_EQ(dialogs.countOf("message"), c.messages);
    ASSERT_EQ(QueueModel::instance().count(), c.rows);
    EXPECT_EQ(QueueModel::instance().row(0)[colTitle], QString::fromUtf8(c.firstTitle));
    if (!c.split) {
        const QueueRow& r = QueueModel::instance().row(0);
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
                  "\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\"\nTRACK 01 AUDIO\nTITLE \"Bj\xC3\xB6rk\"\nINDEX 01 00:00:00\n", 0, 1,
                  true, 0, "Bj\xC3\xB6rk"},
        SheetCase{"MacRoman", "Live.cue", "TRACK 01 AUDIO\rTITLE \"Bj\x9Ark\"\rINDEX 01 00:00:00\r", 0, 1, true,
                  0, "Bj\xC3\xB6rk"},
        // no INDEX 01: told, and the whole file is queued instead of nothing
        SheetCase{"NoIndex01", "Live.cue", "TITLE \"Album\"\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", 0, 1, false, 1, ""},
        SheetCase{"PastTheEnd", "Live.cue", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 11:00:00\n",
                  0, 1, false, 1, ""}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

TEST_F(CueFlow, Utf8SheetValuesReachTheRows)
{
    writeSheet("Live.cue", "TITLE \"Caf\xC3\xA9\"\nPERFORMER \"Bj\xC3\xB6rk\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    dialogs.askAnswers = {0};
    runIntake({image});
    ASSERT_EQ(QueueModel::instance().count(), 1);
    const QueueRow& r = QueueModel::instance().row(0);
    EXPECT_EQ(r[colAlbum], QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(r[colArtist], QString::fromUtf8("Bj\xC3\xB6rk"));
    EXPECT_EQ(r[colGenre], "Pop");  // no REM GENRE: the probe's genre stays
    EXPECT_EQ(r[colSegmentLength], "600");
}

TEST_F(CueFlow, Mp3BesideASheetIsNotAsked)
{
    const QString mp3 = path("Live.mp3");
    ASSERT_TRUE(TestSupport::makeTone(mp3, 0.5));
    writeSheet("Live.cue", kExampleSheet);
    writeSheet("Live.mp3.cue", kExampleSheet);
    runIntake({mp3});
    EXPECT_EQ(dialogs.countOf("ask"), 0);
    EXPECT_EQ(QueueModel::instance().count(), 1);
}

} // namespace
