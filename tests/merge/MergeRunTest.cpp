// Merge runs without a main window: the settings, dialogs, desktop actions and hooks of the conversion run's
// test fixture, the merge's own notification sink, and the real transcoder or a fake one.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include "app/Translations.h"
#include "codecs/CodecDefaults.h"
#include "merge/MergeRun.h"
#include "platform/SpecialFolders.h"
#include "run/RunTestSupport.h"

namespace {

bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// The merge's files in the private temporary folder (our pieces and streams begin with "mergefile").
QStringList mergeFilesLeft()
{
    QStringList left;
    QDirIterator it(SpecialFolders::temporary(), {QStringLiteral("mergefile*")}, QDir::Files);
    while (it.hasNext())
        left << it.next();
    return left;
}

// The duration of the container, as ffprobe reports it.
double formatDuration(const QString& path)
{
    const QString report = TestSupport::probe(path);
    const qsizetype format = report.indexOf(QLatin1String("[FORMAT]"));
    static const QRegularExpression re(QStringLiteral("\\nduration=([0-9.]+)"));
    const QRegularExpressionMatch m = re.match(report, format < 0 ? 0 : format);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The file decodes from start to end without an error.
bool decodes(const QString& path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestSupport::transcoder(),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    return p.waitForFinished(60000) && p.exitCode() == 0 && p.readAll().trimmed().isEmpty();
}

} // namespace

class MergeRunTest : public RunFixture {
protected:
    QStringList overlayTexts;
    QString chosen; // the name given in the save dialog

    MergeRun& merge() { return services.merge; }

    void SetUp() override
    {
        RunFixture::SetUp();
        // The merge announces through the same scheduler as the conversion; the overlay's texts are recorded here.
        QObject::connect(&scheduler(), &JobScheduler::overlayShown, &scope, [this](const QString& text) {
            if (overlayTexts.isEmpty() || overlayTexts.last() != text)
                overlayTexts << text;
        });
        codec = CodecDefaults::defaults();
        pref.setIndex(QStringLiteral("SilenceGap"), 0, QStringLiteral("No Gap"));
        chosen = output + QStringLiteral("/Merged");
        QDir().mkpath(output);
    }

    void TearDown() override
    {
        if (merge().isActive())
            merge().stop();
        RunFixture::TearDown();
    }

    // Presses Convert in merge mode and waits for the run's call to be over.
    bool mergeNow(int timeoutMs = 120000)
    {
        QSignalSpy ended(&merge(), &MergeRun::mergeFinished);
        globalFunctions::startMerging(merge());
        if (!ended.isEmpty())
            return true;
        return ended.wait(timeoutMs);
    }

    void answerSaveDialog(const QString& path) { dialogs.saveFileAnswers << path; }

    // Three one-second tones, queued and checked; each carries a title tag of its own.
    QStringList threeTones()
    {
        QStringList paths;
        for (int i = 1; i <= 3; ++i) {
            const QString path = sources + QStringLiteral("/tone%1.wav").arg(i);
            EXPECT_TRUE(TestSupport::makeTone(path, 1.0,
                                              {QStringLiteral("-metadata"), QStringLiteral("title=Tone %1").arg(i)}));
            addRow(path, QString(), 1.0, {{colDuration, QStringLiteral("00:00:01")}});
            paths << path;
        }
        return paths;
    }

    int messages() const { return dialogs.countOf(Dialogs::Message); }
};

TEST_F(MergeRunTest, EmptyQueueDoesNothing)
{
    globalFunctions::startMerging(merge());
    EXPECT_FALSE(merge().isActive());
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_TRUE(runningStates.isEmpty());
}

TEST_F(MergeRunTest, CancelledSaveDialogKeepsTheRowsReset)
{
    useFakeTranscoder(QStringLiteral("touch \"%1/tool-ran\"\n").arg(dir.path()));
    const QString a = placeholder(QStringLiteral("a.wav"));
    const QString b = placeholder(QStringLiteral("b.wav"));
    const QString c = placeholder(QStringLiteral("c.wav"));
    const QList<QPair<int, QString>> doneBefore{{colConverted, QStringLiteral("1")},
                                                {colDone, QStringLiteral("1")},
                                                {colOutputPath, QStringLiteral("/old/out.mp3")}};
    addRow(a, {}, 200, doneBefore + QList<QPair<int, QString>>{{colDuration, QStringLiteral("00:03:20")}});
    addRow(
        b, {}, 60,
        doneBefore
            + QList<QPair<int, QString>>{{colDuration, QStringLiteral("00:01:00")}, {colChecked, QStringLiteral("0")}});
    addRow(c, {}, 3600, doneBefore + QList<QPair<int, QString>>{{colDuration, QStringLiteral("01:00:00")}});

    ASSERT_TRUE(mergeNow()); // no answer: the dialog is cancelled

    EXPECT_EQ(merge().totalprogressvalue(), 4000);
    EXPECT_EQ(merge().mergeRowCount(), 2);
    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Cancelled);
    for (int i : {0, 2}) {
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("0"));
        EXPECT_TRUE(model().row(i)[colOutputPath].isEmpty());
        EXPECT_FALSE(model().row(i).gridItem.finished);
    }
    EXPECT_EQ(model().row(1)[colConverted], QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(model().row(i)[colDone].isEmpty());

    ASSERT_EQ(dialogs.countOf(Dialogs::SaveFile), 1);
    const Dialogs::Request& asked = dialogs.log.first();
    EXPECT_EQ(asked.text, QStringLiteral("Merging Audio"));
    EXPECT_EQ(asked.informative, QStringLiteral("Choose a file name."));
    EXPECT_EQ(asked.buttons.value(0), QStringLiteral("Merged_File"));
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_EQ(runningStates, (QList<bool>{true, false}));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tool-ran")));
}

// The save dialog starts on the Desktop, but never in a folder that is not there: then the Music folder, then
// the home folder.
TEST_F(MergeRunTest, SaveDialogStartsInAFolderThatExists)
{
    const QString desktop = SpecialFolders::desktop();
    const QString music = SpecialFolders::music();
    // Both folders are deleted below: only ever inside the private home the tests run in, never a user's own.
    const QString home = SpecialFolders::home();
    ASSERT_TRUE(home.startsWith(QDir::tempPath() + QStringLiteral("/quavero-test-home-"))) << home.toStdString();
    ASSERT_TRUE(desktop.startsWith(home + QLatin1Char('/'))) << desktop.toStdString();
    ASSERT_TRUE(music.startsWith(home + QLatin1Char('/'))) << music.toStdString();
    ASSERT_NE(desktop, SpecialFolders::home());
    ASSERT_NE(music, SpecialFolders::home());
    struct Case {
        const char* what;
        bool desktopThere, musicThere;
        QString expected;
    };
    const Case cases[] = {
        {"both there", true, true, desktop},
        {"no Desktop", false, true, music},
        {"neither", false, false, SpecialFolders::home()},
    };
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1);
    for (const Case& c : cases) {
        QDir(desktop).removeRecursively();
        QDir(music).removeRecursively();
        if (c.desktopThere)
            QDir().mkpath(desktop);
        if (c.musicThere)
            QDir().mkpath(music);
        dialogs.log.clear();
        ASSERT_TRUE(mergeNow()) << c.what; // no answer: the dialog is cancelled
        ASSERT_EQ(dialogs.countOf(Dialogs::SaveFile), 1) << c.what;
        EXPECT_EQ(dialogs.log.first().buttons, (QStringList{QStringLiteral("Merged_File"), c.expected})) << c.what;
    }
    QDir(desktop).removeRecursively();
    QDir(music).removeRecursively();
}

TEST_F(MergeRunTest, ChoiceInAMissingFolderIsReportedAndNothingRuns)
{
    useFakeTranscoder(QStringLiteral("touch \"%1/tool-ran\"\n").arg(dir.path()));
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1);
    const QString nowhere = dir.path() + QStringLiteral("/no such folder/Mix");
    answerSaveDialog(nowhere);

    ASSERT_TRUE(mergeNow());

    // What is wrong is that the folder is not there, not the user's rights.
    ASSERT_EQ(messages(), 1);
    EXPECT_EQ(dialogs.log.last().text,
              QStringLiteral("The folder %1 does not exist.").arg(QFileInfo(nowhere).absolutePath()));
    EXPECT_FALSE(dialogs.log.last().text.contains(QStringLiteral("permission")));
    EXPECT_EQ(dialogs.log.last().icon, Dialogs::Caution);
    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Cancelled);
    EXPECT_FALSE(scheduler().isConverting());
    ASSERT_FALSE(runningStates.isEmpty());
    EXPECT_EQ(runningStates.last(), false);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tool-ran")));
}

TEST_F(MergeRunTest, NoCheckedRowAsksForNoFile)
{
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1, {{colChecked, QStringLiteral("0")}});
    answerSaveDialog(chosen);
    ASSERT_TRUE(mergeNow());
    EXPECT_EQ(dialogs.countOf(Dialogs::SaveFile), 0);
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_TRUE(QDir(output).isEmpty());
}

TEST_F(MergeRunTest, AQueuedCdTrackLimitsTheRunToOneJob)
{
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1);
    addRow(placeholder(QStringLiteral("b.wav")), {}, 1,
           {{colSourceKind, QStringLiteral("cd")}, {colChecked, QStringLiteral("0")}});
    ASSERT_TRUE(mergeNow());
    EXPECT_EQ(scheduler().ThreadsAllowed(), 1);
}

// Three one-second tones with half a second between them, to MP3 and to FLAC.
// The pieces' and the final encode's tool runs are in the debug log of the merge, not of the conversion.
TEST_F(MergeRunTest, ItsToolsAreLoggedUnderTheMerge)
{
    threeTones();
    answerSaveDialog(chosen);
    TestSupport::LogCapture log;
    ASSERT_TRUE(mergeNow());
    ASSERT_EQ(merge().lastOutcome(), MergeRun::Outcome::Succeeded) << merge().lastReport().toStdString();

    const QStringList logged = log.messages(QStringLiteral("quavero.merge"));
    EXPECT_EQ(logged.filter(QRegularExpression(QStringLiteral("^start: "))).size(), 4) << log.all();
    EXPECT_EQ(logged.filter(QRegularExpression(QStringLiteral("^exit 0 "))).size(), 4) << log.all();
    EXPECT_TRUE(log.messages(QStringLiteral("quavero.convert")).isEmpty()) << log.all();
}

TEST_F(MergeRunTest, MergesThreeTonesWithGaps)
{
    const QStringList tones = threeTones();
    pref.setIndex(QStringLiteral("SilenceGap"), 4, QStringLiteral("0.5 second"));
    pref.setIndex(QStringLiteral("WhenFinished"), 1, QStringLiteral("Sleep"));

    const struct {
        int page;
        const char* extension;
        const char* codecName;
    } cases[] = {{0, ".mp3", "mp3"}, {2, ".flac", "flac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codecName);
        codec.page = c.page;
        actions.sleeps = 0;
        for (int i = 0; i < 3; ++i)
            model().setCell(i, colChecked, QStringLiteral("1"));
        notices.clear();
        statusLines.clear();
        overlayTexts.clear();
        QStringList pieces;
        QObject::connect(&merge(), &MergeRun::pieceStarted, &scope,
                         [&pieces](MainEngine* job) { pieces << job->targetFile(); });
        answerSaveDialog(chosen);

        ASSERT_TRUE(mergeNow());
        QObject::disconnect(&merge(), &MergeRun::pieceStarted, &scope, nullptr);

        const QString out = chosen + QLatin1String(c.extension);
        EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Succeeded) << merge().lastReport().toStdString();
        EXPECT_TRUE(merge().lastReport().isEmpty());
        EXPECT_EQ(merge().outputPath(), out);
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("codec_name")), QLatin1String(c.codecName));
        EXPECT_TRUE(decodes(out));
        EXPECT_NEAR(formatDuration(out), 4.0, 0.1);
        // The final encode passes no tags: none of the sources' titles reaches the merged file.
        EXPECT_TRUE(TestSupport::probeValue(out, QStringLiteral("TAG:title")).isEmpty());

        for (int i = 0; i < 3; ++i) {
            const QueueRow& r = model().row(i);
            EXPECT_EQ(r[colConverted], QStringLiteral("1"));
            EXPECT_EQ(r[colChecked], QStringLiteral("0"));
            EXPECT_EQ(r[colDone], QStringLiteral("1"));
            EXPECT_EQ(r[colOutputPath], out);
            EXPECT_TRUE(r[colProgress].isEmpty());
            EXPECT_TRUE(r.gridItem.finished);
            EXPECT_TRUE(QFile::exists(tones.at(i)));
        }
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices.first().text, QStringLiteral("Converted to Merged") + QLatin1String(c.extension));
        // The label keeps the last piece's status while the pieces are joined and the stream is encoded.
        statusLines.removeDuplicates();
        EXPECT_EQ(statusLines,
                  (QStringList{QStringLiteral("Preparing File 1 of 3"), QStringLiteral("Preparing File 2 of 3"),
                               QStringLiteral("Preparing File 3 of 3")}));
        EXPECT_EQ(overlayTexts, (QStringList{QStringLiteral("Initializing.."), QStringLiteral("Merging Files.."),
                                             QStringLiteral("Finalizing..")}));
        EXPECT_EQ(scheduler().canvasFileProgress(), merge().totalprogressvalue());
        EXPECT_EQ(pieces.size(), 3);
        for (const QString& p : pieces)
            EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
        EXPECT_TRUE(mergeFilesLeft().isEmpty());
        EXPECT_FALSE(scheduler().isConverting());
        EXPECT_FALSE(scheduler().CancelConverting());
        EXPECT_TRUE(scheduler().progresstext().isEmpty());
        ASSERT_FALSE(runningStates.isEmpty());
        EXPECT_EQ(runningStates.last(), false);
        EXPECT_EQ(actions.sleeps, 1); // a merged file was made: "When finished" follows
    }
}

// A piece that fails ends the run: the user learns which file and why, and nothing of the run stays.
TEST_F(MergeRunTest, FailingPieceIsReportedAndLeavesNothing)
{
    const QString real = TestSupport::transcoder();
    const QString good1 = tone(QStringLiteral("good1.wav"));
    const QString bad = tone(QStringLiteral("bad.wav"));
    const QString good2 = tone(QStringLiteral("good2.wav"));
    useFakeTranscoder(QStringLiteral("case \"$src\" in *bad.wav) printf partial > \"$out\"; "
                                     "echo \"$src: Invalid data found when processing input\"; exit 1;; esac\n"
                                     "exec \"%1\" \"$@\"\n")
                          .arg(real));
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 1, QStringLiteral("1"));
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    for (const QString& s : {good1, bad, good2})
        addRow(s, {}, 1.0);
    int encodes = 0;
    QObject::connect(&merge(), &MergeRun::encodeStarted, &scope, [&encodes] { ++encodes; });
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Failed);
    ASSERT_EQ(messages(), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("The files could not be merged."));
    EXPECT_EQ(dialogs.log.last().icon, Dialogs::Caution);
    // The file, and the cause in the user's words rather than the tool's.
    EXPECT_EQ(dialogs.log.last().informative,
              QStringLiteral("bad.wav: The file is damaged or holds no audio that can be read."));
    EXPECT_EQ(encodes, 0);
    EXPECT_TRUE(mergeFilesLeft().isEmpty()) << mergeFilesLeft().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(merge().temporaryFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".mp3")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("0"));
        EXPECT_EQ(model().row(i)[colChecked], QStringLiteral("1"));
        EXPECT_TRUE(model().row(i)[colDone].isEmpty());
        EXPECT_TRUE(model().row(i)[colProgress].isEmpty());
    }
    EXPECT_TRUE(actions.trashed.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_FALSE(scheduler().CancelConverting());
    EXPECT_EQ(scheduler().Threadteller(), 0);
}

// Convert pressed again while pieces are encoded: our processes end, and no temporary file stays.
TEST_F(MergeRunTest, StopDuringThePiecesLeavesNoTemporaryFile)
{
    useFakeTranscoder(QStringLiteral("printf partial > \"$out\"\nexec sleep 30\n"));
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 2, QStringLiteral("2"));
    pref.setIndex(QStringLiteral("WhenFinished"), 2, QStringLiteral("Shutdown"));
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        addRow(placeholder(QLatin1String(name)), {}, 1.0);
    answerSaveDialog(chosen);
    QSignalSpy ended(&merge(), &MergeRun::mergeFinished);

    globalFunctions::startMerging(merge());
    ASSERT_EQ(merge().state(), MergeRun::State::Pieces);
    QList<qint64> pids;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pids.clear();
            for (MainEngine* job : merge().runningJobs()) {
                if (job->processId() == 0 || !QFile::exists(job->targetFile()))
                    return false;
                pids << job->processId();
            }
            return pids.size() == 2;
        },
        30000));
    EXPECT_FALSE(mergeFilesLeft().isEmpty());

    globalFunctions::startMerging(merge()); // the stop
    EXPECT_EQ(merge().state(), MergeRun::State::Ending);
    ASSERT_TRUE(ended.wait(30000));

    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(merge().state(), MergeRun::State::Idle);
    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Cancelled);
    EXPECT_EQ(actions.shutdowns, 0); // a stopped merge never shuts the machine down
    for (qint64 pid : pids)
        EXPECT_FALSE(processAlive(pid)) << pid;
    EXPECT_TRUE(mergeFilesLeft().isEmpty()) << mergeFilesLeft().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".mp3")));
    EXPECT_EQ(messages(), 0);
    EXPECT_TRUE(notices.isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("0"));
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_FALSE(scheduler().CancelConverting());
    EXPECT_EQ(scheduler().Threadteller(), 0);
}

// Convert pressed again during the final encode: the partial output goes with the temporary files.
TEST_F(MergeRunTest, StopDuringTheFinalEncodeRemovesThePartialOutput)
{
    const QString real = TestSupport::transcoder();
    const QString a = tone(QStringLiteral("a.wav"));
    const QString b = tone(QStringLiteral("b.wav"));
    useFakeTranscoder(QStringLiteral("case \"$out\" in *.pcm) exec \"%1\" \"$@\";; esac\n"
                                     "printf partial > \"$out\"\nexec sleep 30\n")
                          .arg(real));
    addRow(a, {}, 1.0);
    addRow(b, {}, 1.0);
    answerSaveDialog(chosen);
    QSignalSpy encoding(&merge(), &MergeRun::encodeStarted);

    globalFunctions::startMerging(merge());
    ASSERT_TRUE(encoding.wait(60000));
    const QString out = chosen + QStringLiteral(".mp3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return merge().encoderProcessId() != 0 && QFile::exists(out); }, 30000));
    const qint64 pid = merge().encoderProcessId();

    QSignalSpy ended(&merge(), &MergeRun::mergeFinished);
    globalFunctions::startMerging(merge());
    ASSERT_TRUE(ended.wait(30000));

    EXPECT_EQ(merge().state(), MergeRun::State::Idle);
    EXPECT_FALSE(processAlive(pid));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(mergeFilesLeft().isEmpty()) << mergeFilesLeft().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(messages(), 0);
    EXPECT_EQ(model().row(0)[colConverted], QStringLiteral("0"));
}

// The transcoder cannot create the merged file: the write error, and the sources stay.
TEST_F(MergeRunTest, FinalEncodeWriteErrorIsReported)
{
    const QString real = TestSupport::transcoder();
    const QString a = tone(QStringLiteral("a.wav"));
    useFakeTranscoder(QStringLiteral("case \"$out\" in *.pcm) exec \"%1\" \"$@\";; esac\n"
                                     "echo \"$out: No such file or directory\"\nexit 1\n")
                          .arg(real));
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    addRow(a, {}, 1.0);
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Failed);
    ASSERT_EQ(messages(), 1);
    EXPECT_TRUE(dialogs.log.last().text.startsWith(
        QStringLiteral("Error encoding!\r\rCould not write to folder. Make sure you have write permissions\r")));
    EXPECT_EQ(dialogs.log.last().icon, Dialogs::Caution);
    EXPECT_EQ(
        dialogs.log.last().informative,
        QStringLiteral("Merged.mp3: A file or folder was not found; it may have been moved, renamed or removed."));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(actions.trashed.isEmpty());
    EXPECT_EQ(model().row(0)[colConverted], QStringLiteral("0"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(mergeFilesLeft().isEmpty());
}

// The codec pages are read for the final encode when it runs; the first row's override is empty, so the page
// decides, and the second row's override plays no part.
TEST_F(MergeRunTest, FinalEncodeReadsTheCodecPageWhenItRuns)
{
    addRow(tone(QStringLiteral("a.wav"), 0.5), {}, 0.5);
    addRow(tone(QStringLiteral("b.wav"), 0.5), QStringLiteral("OGG"), 0.5);
    codec.page = 0;
    QObject::connect(&merge(), &MergeRun::pieceStarted, &scope, [this](MainEngine*) { codec.page = 2; });
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Succeeded) << merge().lastReport().toStdString();
    EXPECT_EQ(merge().outputPath(), chosen + QStringLiteral(".flac"));
    const QStringList args = merge().encoderArguments();
    // The stream's format was fixed when the run started (MP3 page: 44100 Hz, stereo).
    ASSERT_GE(args.size(), 10);
    EXPECT_EQ(args.mid(0, 7),
              (QStringList{QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"),
                           QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-i")}));
    EXPECT_EQ(args.mid(8, 2), (QStringList{QStringLiteral("-acodec"), QStringLiteral("flac")}));
    EXPECT_EQ(args.last(), chosen + QStringLiteral(".flac"));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".flac")));
}

// A name without the extension whose file with the extension exists: the user is asked first.
TEST_F(MergeRunTest, ExistingOutputIsNotReplacedUnasked)
{
    useFakeTranscoder(QStringLiteral("touch \"%1/tool-ran\"\nprintf x > \"$out\"\n").arg(dir.path()));
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1.0);
    const QString existing = chosen + QStringLiteral(".mp3");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    answerSaveDialog(chosen);
    dialogs.askAnswers << 1; // "Do not overwrite"

    ASSERT_TRUE(mergeNow());

    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("Merged.mp3 already exists."));
    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Cancelled);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tool-ran")));
    EXPECT_FALSE(scheduler().isConverting());
}

// The user agreed to replace an existing file, but the final encode failed before it opened it: the file stays.
TEST_F(MergeRunTest, FailedFinalEncodeLeavesTheFileItNeverOpened)
{
    // Pieces of two seconds of silence (44100 Hz stereo), then a final encode that fails.
    useFakeTranscoder(QStringLiteral("case \"$out\" in *.pcm) head -c 352800 /dev/zero > \"$out\"; exit 0;; esac\n"
                                     "echo 'Invalid data found when processing input' >&2\nexit 1\n"));
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1.0);
    addRow(placeholder(QStringLiteral("b.wav")), {}, 1.0);
    const QString existing = chosen + QStringLiteral(".mp3");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    answerSaveDialog(chosen);
    dialogs.askAnswers << 0; // "Overwrite"

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Failed);
    ASSERT_EQ(messages(), 1);
    EXPECT_TRUE(dialogs.log.last().informative.contains(
        QStringLiteral("The file is damaged or holds no audio that can be read.")))
        << dialogs.log.last().informative.toStdString();
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own file"));
    EXPECT_TRUE(mergeFilesLeft().isEmpty());
}

TEST_F(MergeRunTest, OutputMayNotReplaceOneOfTheSources)
{
    useFakeTranscoder(QStringLiteral("touch \"%1/tool-ran\"\nprintf x > \"$out\"\n").arg(dir.path()));
    const QString a = sources + QStringLiteral("/a.mp3");
    QFile::copy(placeholder(QStringLiteral("x.wav")), a);
    addRow(a, {}, 1.0);
    addRow(placeholder(QStringLiteral("b.wav")), {}, 1.0);
    answerSaveDialog(a);

    ASSERT_TRUE(mergeNow());

    ASSERT_EQ(messages(), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("a.mp3 is one of the files to merge."));
    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tool-ran")));
    EXPECT_TRUE(QFile::exists(a));
}

// A track of a CUE-split file becomes a piece of that track only; its shared source is never moved to the
// Trash, the other sources only once the merged file exists.
TEST_F(MergeRunTest, SplitTrackPieceAndSourcesAfterSuccess)
{
    // Pieces of silence as long as the longest row (a sparse file), encoded for real into the merged file.
    const QString real = TestSupport::transcoder();
    useFakeTranscoder(QStringLiteral("case \"$out\" in *.pcm) truncate -s 10760400 \"$out\"; exit 0;; esac\n"
                                     "exec '%1' \"$@\"\n")
                          .arg(real));
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    const QString image = placeholder(QStringLiteral("image.wav"));
    const QString plain = placeholder(QStringLiteral("plain.wav"));
    addRow(image, {}, 60.0,
           {{colSplitSegment, QStringLiteral("1")},
            {colSegmentStart, QStringLiteral("0")},
            {colSegmentLength, QStringLiteral("60")}});
    addRow(image, {}, 30.5,
           {{colSplitSegment, QStringLiteral("1")},
            {colSegmentStart, QStringLiteral("60")},
            {colSegmentLength, QStringLiteral("30.5")}});
    addRow(plain, {}, 10.0);
    QList<QStringList> pieceArgs;
    QObject::connect(&merge(), &MergeRun::pieceStarted, &scope,
                     [&pieceArgs](MainEngine* job) { pieceArgs << job->conversionArguments(); });
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Succeeded) << merge().lastReport().toStdString();
    ASSERT_EQ(pieceArgs.size(), 3);
    const QStringList second = pieceArgs.at(1);
    EXPECT_EQ(second.mid(0, 4),
              (QStringList{QStringLiteral("-ss"), QStringLiteral("60"), QStringLiteral("-i"), image}));
    EXPECT_EQ(second.mid(4, 2), (QStringList{QStringLiteral("-t"), QStringLiteral("30.5")}));
    EXPECT_EQ(pieceArgs.at(2).mid(0, 2), (QStringList{QStringLiteral("-i"), plain}));
    EXPECT_EQ(actions.trashed, QStringList{plain});
    EXPECT_TRUE(QFile::exists(image));
}

// Loudness normalisation with a gap: each piece gets its own gain in the same filter chain as its silence.
TEST_F(MergeRunTest, NormalisedPiecesKeepTheirGap)
{
    const QString a = tone(QStringLiteral("a.wav"));
    const QString b = tone(QStringLiteral("b.wav"));
    addRow(a, {}, 1.0);
    addRow(b, {}, 1.0);
    codec.page = 6; // WAV
    pref.setIndex(QStringLiteral("SilenceGap"), 5, QStringLiteral("0.75 second"));
    filter.setChecked(QStringLiteral("FilterEBU128"), true);
    filter.setIndex(QStringLiteral("FilterEBUValue"), 1, QStringLiteral("-16 LUFS"));
    QList<QStringList> pieceArgs;
    QObject::connect(&merge(), &MergeRun::pieceStarted, &scope, [&pieceArgs, this](MainEngine* job) {
        QObject::connect(job, &SchedulerJob::finished, &scope,
                         [&pieceArgs, job] { pieceArgs << job->conversionArguments(); });
    });
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Succeeded) << merge().lastReport().toStdString();
    ASSERT_EQ(pieceArgs.size(), 2);
    static const QRegularExpression withGap(QStringLiteral("^volume=-?[0-9.]+dB,apad=pad_dur=0\\.75$"));
    static const QRegularExpression gainOnly(QStringLiteral("^volume=-?[0-9.]+dB$"));
    // The pieces may end in either order; the one with the gap is the first file's.
    QStringList filters;
    for (const QStringList& args : pieceArgs) {
        ASSERT_EQ(args.count(QStringLiteral("-af")), 1);
        filters << args.at(args.indexOf(QStringLiteral("-af")) + 1);
        EXPECT_FALSE(args.contains(QStringLiteral("-filter_complex")));
    }
    EXPECT_EQ(filters.filter(withGap).size(), 1) << filters.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(filters.filter(gainOnly).size(), 1) << filters.join(QLatin1Char(' ')).toStdString();
    EXPECT_NEAR(formatDuration(chosen + QStringLiteral(".wav")), 2.75, 0.02);
}

// The merged file must hold all its parts. A final encode that says it succeeded but leaves a file shorter than
// the rows and gaps together fails the merge: no row is marked, no source goes, the short file is removed, and
// "When finished" does not follow.
TEST_F(MergeRunTest, AShortMergedFileFailsTheMerge)
{
    const QString a = tone(QStringLiteral("a.wav"), 1.0);
    const QString b = tone(QStringLiteral("b.wav"), 1.0);
    const QString real = TestSupport::transcoder();
    useFakeTranscoder(
        QStringLiteral("case \"$out\" in *.pcm) exec '%1' \"$@\";; esac\ncp '%2' \"$out\"\n").arg(real, madeMp3(0.3)));
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    pref.setIndex(QStringLiteral("SilenceGap"), 4, QStringLiteral("0.5 second"));
    pref.setIndex(QStringLiteral("WhenFinished"), 1, QStringLiteral("Sleep"));
    addRow(a, {}, 1.0);
    addRow(b, {}, 1.0);
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Failed);
    ASSERT_EQ(messages(), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("The files could not be merged."));
    EXPECT_TRUE(dialogs.log.last().informative.startsWith(QStringLiteral("Merged.mp3: Only 0.")))
        << dialogs.log.last().informative.toStdString();
    EXPECT_TRUE(dialogs.log.last().informative.contains(QStringLiteral(" of 2.5 s could be read.")));
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".mp3")));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(actions.trashed.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(actions.sleeps, 0);
    EXPECT_TRUE(mergeFilesLeft().isEmpty());
}

// A truncated FLAC whose header states three seconds gives a piece of one: the merge fails on that file.
TEST_F(MergeRunTest, APieceShorterThanItsRowFailsTheMerge)
{
    const QString cut = tone(QStringLiteral("cut.flac"), 3.0);
    {
        QFile f(cut);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    const QString whole = tone(QStringLiteral("whole.wav"), 1.0);
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    pref.setIndex(QStringLiteral("WhenFinished"), 2, QStringLiteral("Shutdown"));
    addRow(whole, {}, 1.0);
    addRow(cut, {}, TestSupport::probeValue(cut, QStringLiteral("duration")).toDouble());
    answerSaveDialog(chosen);

    ASSERT_TRUE(mergeNow());

    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Failed);
    ASSERT_EQ(messages(), 1);
    const QString details = dialogs.log.last().informative;
    EXPECT_TRUE(details.startsWith(QStringLiteral("cut.flac: Only "))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral(" of 3.0 s could be read."))) << details.toStdString();
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".mp3")));
    EXPECT_TRUE(QFile::exists(cut));
    EXPECT_TRUE(QFile::exists(whole));
    EXPECT_TRUE(actions.trashed.isEmpty());
    EXPECT_EQ(actions.shutdowns, 0);
    EXPECT_TRUE(mergeFilesLeft().isEmpty());
}
