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
    p.start(TestSupport::transcoder(), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"),
                                         QStringLiteral("-")});
    return p.waitForFinished(60000) && p.exitCode() == 0 && p.readAll().trimmed().isEmpty();
}

} // namespace

class MergeRunTest : public RunFixture {
protected:
    QStringList overlayTexts;
    QList<Notice> mergeNotices;
    QString chosen; // the name given in the save dialog

    MergeRun& merge() { return MergeRun::instance(); }

    void SetUp() override
    {
        RunFixture::SetUp();
        // The conversion run's hooks serve the merge too; the overlay's texts are recorded here.
        RunHooks hooks = run().hooks();
        hooks.showProgressOverlay = [this](const QString& text) {
            if (overlayTexts.isEmpty() || overlayTexts.last() != text)
                overlayTexts << text;
        };
        run().setHooks(hooks);
        merge().clearHooks();
        MergeRun::setNotificationSink([this](const QString& t, const QString& s, const QString& x) {
            mergeNotices << Notice{t, s, x};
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
        MergeRun::setNotificationSink({});
        RunFixture::TearDown();
    }

    // Presses Convert in merge mode and waits for the run's call to be over.
    bool mergeNow(int timeoutMs = 120000)
    {
        QSignalSpy ended(&merge(), &MergeRun::mergeFinished);
        globalFunctions::startMerging();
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
            EXPECT_TRUE(TestSupport::makeTone(path, 1.0, {QStringLiteral("-metadata"), QStringLiteral("title=Tone %1").arg(i)}));
            addRow(path, QString(), 1.0, {{colDuration, QStringLiteral("00:00:01")}});
            paths << path;
        }
        return paths;
    }

    int messages() const { return dialogs.countOf(QStringLiteral("message")); }
};

TEST_F(MergeRunTest, EmptyQueueDoesNothing)
{
    globalFunctions::startMerging();
    EXPECT_FALSE(merge().isActive());
    EXPECT_FALSE(globalProperties::isConverting);
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_TRUE(runningStates.isEmpty());
}

TEST_F(MergeRunTest, CancelledSaveDialogKeepsTheRowsReset)
{
    useFakeTranscoder(QStringLiteral("touch \"%1/tool-ran\"\n").arg(dir.path()));
    const QString a = placeholder(QStringLiteral("a.wav"));
    const QString b = placeholder(QStringLiteral("b.wav"));
    const QString c = placeholder(QStringLiteral("c.wav"));
    const QList<QPair<int, QString>> doneBefore{{colConverted, QStringLiteral("1")}, {colDone, QStringLiteral("1")},
                                                {colOutputPath, QStringLiteral("/old/out.mp3")}};
    addRow(a, {}, 200, doneBefore + QList<QPair<int, QString>>{{colDuration, QStringLiteral("00:03:20")}});
    addRow(b, {}, 60, doneBefore + QList<QPair<int, QString>>{{colDuration, QStringLiteral("00:01:00")},
                                                              {colChecked, QStringLiteral("0")}});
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

    ASSERT_EQ(dialogs.countOf(QStringLiteral("saveFile")), 1);
    const Dialogs::Request& asked = dialogs.log.first();
    EXPECT_EQ(asked.text, QStringLiteral("Merging Audio"));
    EXPECT_EQ(asked.informative, QStringLiteral("Choose a file name."));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Merged_File"), SpecialFolders::desktop()}));
    EXPECT_FALSE(globalProperties::isConverting);
    EXPECT_EQ(runningStates, (QList<bool>{true, false}));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tool-ran")));
}

TEST_F(MergeRunTest, UnwritableChoiceIsReportedAndNothingRuns)
{
    useFakeTranscoder(QStringLiteral("touch \"%1/tool-ran\"\n").arg(dir.path()));
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1);
    const QString nowhere = dir.path() + QStringLiteral("/no such folder/Mix");
    answerSaveDialog(nowhere);

    ASSERT_TRUE(mergeNow());

    ASSERT_EQ(messages(), 1);
    EXPECT_EQ(dialogs.log.last().text, nowhere + QStringLiteral("/\r\rNo permission to write in this Folder!"));
    EXPECT_EQ(merge().lastOutcome(), MergeRun::Outcome::Cancelled);
    EXPECT_FALSE(globalProperties::isConverting);
    EXPECT_EQ(runningStates.last(), false);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tool-ran")));
}

TEST_F(MergeRunTest, NoCheckedRowAsksForNoFile)
{
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1, {{colChecked, QStringLiteral("0")}});
    answerSaveDialog(chosen);
    ASSERT_TRUE(mergeNow());
    EXPECT_EQ(dialogs.countOf(QStringLiteral("saveFile")), 0);
    EXPECT_FALSE(globalProperties::isConverting);
    EXPECT_TRUE(QDir(output).isEmpty());
}

TEST_F(MergeRunTest, AQueuedCdTrackLimitsTheRunToOneJob)
{
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));
    addRow(placeholder(QStringLiteral("a.wav")), {}, 1);
    addRow(placeholder(QStringLiteral("b.wav")), {}, 1,
           {{colSourceKind, QStringLiteral("cd")}, {colChecked, QStringLiteral("0")}});
    ASSERT_TRUE(mergeNow());
    EXPECT_EQ(globalProperties::ThreadsAllowed, 1);
}

// Three one-second tones with half a second between them, to MP3 and to FLAC.
TEST_F(MergeRunTest, MergesThreeTonesWithGaps)
{
    const QStringList tones = threeTones();
    pref.setIndex(QStringLiteral("SilenceGap"), 4, QStringLiteral("0.5 second"));

    const struct {
        int page;
        const char* extension;
        const char* codecName;
    } cases[] = {{0, ".mp3", "mp3"}, {2, ".flac", "flac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codecName);
        codec.page = c.page;
        for (int i = 0; i < 3; ++i)
            model().setCell(i, colChecked, QStringLiteral("1"));
        mergeNotices.clear();
        statusLines.clear();
        overlayTexts.clear();
        QStringList pieces;
        QObject::connect(&merge(), &MergeRun::pieceStarted, &scope,
                         [&pieces](MainEngine* job) { pieces << job->targetFile; });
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
        ASSERT_EQ(mergeNotices.size(), 1);
        EXPECT_EQ(mergeNotices.first().text, QStringLiteral("Converted to Merged") + QLatin1String(c.extension));
        // The label keeps the last piece's status while the pieces are joined and the stream is encoded.
        statusLines.removeDuplicates();
        EXPECT_EQ(statusLines, (QStringList{QStringLiteral("Preparing File 1 of 3"), QStringLiteral("Preparing File 2 of 3"),
                                            QStringLiteral("Preparing File 3 of 3")}));
        EXPECT_EQ(overlayTexts, (QStringList{QStringLiteral("Initializing.."), QStringLiteral("Merging Files.."),
                                             QStringLiteral("Finalizing..")}));
        EXPECT_EQ(globalProperties::canvasFileProgress, merge().totalprogressvalue());
        EXPECT_EQ(pieces.size(), 3);
        for (const QString& p : pieces)
            EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
        EXPECT_TRUE(mergeFilesLeft().isEmpty());
        EXPECT_FALSE(globalProperties::isConverting);
        EXPECT_FALSE(globalProperties::CancelConverting);
        EXPECT_TRUE(globalProperties::progresstext.isEmpty());
        EXPECT_EQ(runningStates.last(), false);
    }
}
