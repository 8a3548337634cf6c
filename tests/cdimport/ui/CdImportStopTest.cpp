// Stopping an audio CD import and following its reads, through the real drive class against stand-ins for its
// tools: a reader that writes cdparanoia's progress reports as it goes and, for one track, never gets further than
// a quarter, so the import can be stopped in the middle of it. The window's own controls stop it: the convert
// control, Import CD given again, closing the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>

#include "QueueNames.h"
#include "TestServices.h"
#include "TestSupport.h"
#include "app/globalProperties.h"
#include "cdimport/CdImport.h"
#include "cdimport/CddbLookup.h"
#include "cdimport/ui/sheetSelectingCD.h"
#include "convert/ConversionRun.h"
#include "mainwindow/CoreServiceSet.h"
#include "mainwindow/PlatformSeams.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/ProgressOverlay.h"
#include "platform/Dialogs.h"
#include "platform/NetworkState.h"
#include "platform/ui/WidgetDialogs.h"
#include "queue/QueueModel.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Three tracks of 800 blocks each.
const char* kQueryReport = "cdparanoia III release 10.2 (September 11, 2008)\n"
                           "\n"
                           "Table of contents (audio tracks only):\n"
                           "track        length               begin        copy pre ch\n"
                           "===========================================================\n"
                           "  1.      800 [00:10.50]        0 [00:00.00]    no   no  2\n"
                           "  2.      800 [00:10.50]      800 [00:10.50]    no   no  2\n"
                           "  3.      800 [00:10.50]     1600 [00:21.25]    no   no  2\n"
                           "TOTAL    2400 [00:32.00]    (audio only)\n";

bool processRuns(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }

void click(QWidget* button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

class CdImportStop : public ::testing::Test {
protected:
    TestServices services{drive};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString tone = dir.filePath("tone.wav");
        ASSERT_TRUE(TestSupport::makeTone(tone, 1.0));
        QFile report(dir.filePath("query.txt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(kQueryReport);
        report.close();
        QDir().mkpath(dir.filePath("dev"));
        QFile(dir.filePath("dev/sr0")).open(QIODevice::WriteOnly);

        drive.deviceFolder = dir.filePath("dev");
        // Either search tool hangs, as on a drive that never answers, while the file "hang-<tool>" is there.
        drive.discIdTool = TestSupport::writeScript(
            dir.filePath("fake-cd-discid"),
            QStringLiteral("if [ -e '%1/hang-discid' ]; then echo $$ > '%1/search.pid'; exec sleep 60; fi\n"
                           "echo '3 150 950 1750 2550'\n")
                .arg(dir.path()));
        // The reader writes the file from its start, as the tool does, then reports each quarter of the track
        // written; the track named in the file "slow" stops at a quarter and goes on reading the same place for as
        // long as the file names it.
        drive.ripTool = TestSupport::writeScript(
            dir.filePath("fake-cdparanoia"),
            QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\n"
                           "if [ \"$1\" = '-Q' ]; then\n"
                           "  if [ -e '%3/hang-query' ]; then echo $$ > '%3/search.pid'; exec sleep 60; fi\n"
                           "  cat '%2' >&2; exit 0\n"
                           "fi\n"
                           "for out in \"$@\"; do :; done\n"
                           "track=$7\n"
                           "echo $$ > '%3/reader-'\"$track\"'.pid'\n"
                           "start=$(( (track - 1) * 800 ))\n"
                           "echo 'Sending all callbacks to stderr for wrapper script' >&2\n"
                           "cp '%4' \"$out\"\n"
                           "for step in 1 2 3 4; do\n"
                           "  end=$(( start + step * 200 ))\n"
                           "  echo \"##: 0 [read] @ $(( end * 1176 ))\" >&2\n"
                           "  echo \"##: 1 [verify] @ $(( end * 1176 ))\" >&2\n"
                           "  echo \"##: -2 [wrote] @ $(( end * 1176 - 1 ))\" >&2\n"
                           "  while [ \"$track\" = \"$(cat '%3/slow' 2>/dev/null)\" ]; do\n"
                           "    sleep 0.05; echo \"##: 0 [read] @ $(( end * 1176 ))\" >&2\n"
                           "  done\n"
                           "  sleep 0.05\n"
                           "done\n"
                           "echo \"##: -1 [finished] @ $(( end * 1176 - 1 ))\" >&2\n")
                .arg(dir.filePath("reader.log"), dir.filePath("query.txt"), dir.path(), tone));

        services.queue.clear();
        services.scheduler.setConverting(false);
        network.online = false;
        globalProperties::activeView = 2;

        CdImportRun* run = &services.cdImport;
        QObject::connect(run, &CdImportRun::overlayTextChanged, &scope, [this](const QString& t) { texts << t; });
    }

    void TearDown() override
    {
        CddbLookup::setServer(CddbServer());
        services.queue.clear();
        services.scheduler.setConverting(false);
    }

    void slowTrack(int track)
    {
        QFile f(dir.filePath("slow"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(track));
    }

    void setFlag(const QString& name, bool on)
    {
        if (on)
            QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
        else
            QFile::remove(dir.filePath(name));
    }

    qint64 searchPid() const
    {
        QFile f(dir.filePath("search.pid"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

    qint64 readerPid(int track) const
    {
        QFile f(dir.filePath(QStringLiteral("reader-%1.pid").arg(track)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

    QStringList readerCalls() const
    {
        QFile f(dir.filePath("reader.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    // Waits until the overlay has shown text.
    bool waitForText(const QString& text)
    {
        return QTest::qWaitFor([&] { return texts.contains(text); }, 30000);
    }

    // The window as the program has it, with its toolbar.
    void openWindow()
    {
        window = std::make_unique<MainWindow>(services.refs());
        window->Event_Open();
        window->show();
        QApplication::processEvents();
    }

    // The file the slow read of track 2 is writing: beside track 1's.
    QString partialOfTrackTwo()
    {
        return QFileInfo(services.queue.row(services.queue.count() - 1).sourcePath)
            .absoluteDir()
            .filePath("Track 02.wav");
    }

    void expectStoppedDuringTrackTwo(qint64 reader, const QString& partial)
    {
        EXPECT_FALSE(processRuns(reader)) << "the reader of track 2 is still running";
        EXPECT_FALSE(QFile::exists(partial));
        EXPECT_EQ(readerPid(3), 0) << "track 3 was read";
        EXPECT_FALSE(services.cdImport.isRunning());
        EXPECT_FALSE(services.scheduler.isConverting());
        // Track 1 was read in full: its row stays, with its file.
        ASSERT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "Track 01.wav"}));
        EXPECT_TRUE(QFile::exists(services.queue.row(1).sourcePath));
    }

    QTemporaryDir dir;
    ProcessCdDrive drive;
    ScriptedDialogs& dialogs = services.dialogs;
    FixedNetworkState& network = services.networkState; // offline unless a test puts it on
    QStringList texts;
    QObject scope;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CdImportStop, TheOverlayFollowsEachTrackAndTheDisc)
{
    openWindow();
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    click(window->MainToolbar()->BtCD());
    ASSERT_TRUE(done.wait(60000));
    ASSERT_EQ(services.queue.count(), 3);
    // Before a track's read reports anything the overlay says which track comes; then how far the track and the
    // disc are, every quarter of a track, the disc counting the tracks by their length.
    const QStringList expected{"No CDDB data found on line.",
                               "Initialising Track 1",
                               "Reading track 1 of 3 \u2014 25 % (disc 8 %)",
                               "Reading track 1 of 3 \u2014 50 % (disc 16 %)",
                               "Reading track 1 of 3 \u2014 75 % (disc 25 %)",
                               "Reading track 1 of 3 \u2014 100 % (disc 33 %)",
                               "Initialising Track 2",
                               "Reading track 2 of 3 \u2014 25 % (disc 41 %)",
                               "Reading track 2 of 3 \u2014 50 % (disc 50 %)",
                               "Reading track 2 of 3 \u2014 75 % (disc 58 %)",
                               "Reading track 2 of 3 \u2014 100 % (disc 66 %)",
                               "Initialising Track 3",
                               "Reading track 3 of 3 \u2014 25 % (disc 75 %)",
                               "Reading track 3 of 3 \u2014 50 % (disc 83 %)",
                               "Reading track 3 of 3 \u2014 75 % (disc 91 %)",
                               "Reading track 3 of 3 \u2014 100 % (disc 100 %)"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(readerCalls().mid(1, 1),
              QStringList{"-q -e -w -d " + dir.filePath("dev/sr0") + " -- 1 " + services.queue.row(0).sourcePath});
}

TEST_F(CdImportStop, TheConvertControlStopsTheReadAndConvertWorksAfterwards)
{
    openWindow();
    NSToolbarMain* toolbar = window->MainToolbar();
    QueueRow earlier = QueueRow::blank();
    earlier[colFileName] = "a.mp3";
    earlier[colChecked] = "0";
    earlier.sourcePath = dir.filePath("a.mp3");
    services.queue.appendRow(earlier);
    slowTrack(2);
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    click(toolbar->BtCD());
    ASSERT_TRUE(waitForText("Reading track 2 of 3 \u2014 25 % (disc 41 %)"));
    // The overlay shows the read; the convert control shows its stop picture.
    EXPECT_TRUE(window->progressCanvasCD()->isVisible());
    EXPECT_EQ(window->progressCanvasCD()->text(), "Reading track 2 of 3 \u2014 25 % (disc 41 %)");
    EXPECT_EQ(toolbar->BtPlay()->imageForSegment(0).size(), QSize(18, 16));
    const qint64 reader = readerPid(2);
    ASSERT_TRUE(processRuns(reader));
    const QString partial = partialOfTrackTwo();
    ASSERT_TRUE(QFile::exists(partial));

    click(toolbar->BtPlay()->segmentButton(0));
    ASSERT_TRUE(done.wait(10000));
    expectStoppedDuringTrackTwo(reader, partial);
    EXPECT_FALSE(window->progressCanvasCD()->isVisible());
    EXPECT_EQ(toolbar->BtPlay()->imageForSegment(0).size(), QSize(15, 14));
    EXPECT_TRUE(dialogs.log.size() <= 1) << "only the message that the network is not there";

    // The program is usable: Convert converts the track that was kept.
    QSignalSpy converted(&services.conversion, &ConversionRun::batchFinished);
    click(toolbar->BtPlay()->segmentButton(0));
    ASSERT_TRUE(converted.wait(60000));
    const QueueRow& track = services.queue.row(1);
    EXPECT_EQ(track[colConverted], "1");
    EXPECT_TRUE(QFile::exists(track[colOutputPath])) << track[colOutputPath].toStdString();
    QFile::remove(track[colOutputPath]);
}

TEST_F(CdImportStop, ImportCdGivenAgainStopsTheRead)
{
    openWindow();
    QueueRow earlier = QueueRow::blank();
    earlier[colFileName] = "a.mp3";
    services.queue.appendRow(earlier);
    slowTrack(2);
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    click(window->MainToolbar()->BtCD());
    ASSERT_TRUE(waitForText("Reading track 2 of 3 \u2014 25 % (disc 41 %)"));
    const qint64 reader = readerPid(2);
    ASSERT_TRUE(processRuns(reader));
    const QString partial = partialOfTrackTwo();

    click(window->MainToolbar()->BtCD());
    ASSERT_TRUE(done.wait(10000));
    expectStoppedDuringTrackTwo(reader, partial);
    // It stopped the import and started none: the disc was listed once.
    QTest::qWait(100);
    EXPECT_FALSE(services.cdImport.isRunning());
    EXPECT_EQ(readerCalls().filter(QRegularExpression("^-Q ")).size(), 1);

    // Given once more, the command starts the next import, which reads the whole disc and replaces the kept
    // track.
    QFile::remove(dir.filePath("slow"));
    click(window->MainToolbar()->BtCD());
    ASSERT_TRUE(done.wait(60000));
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "Track 01.wav", "Track 02.wav", "Track 03.wav"}));
}

TEST_F(CdImportStop, ClosingTheWindowAsksAndStopsOnlyWhenTold)
{
    openWindow();
    QSignalSpy closed(window.get(), &MainWindow::windowClosed);
    slowTrack(1);
    // Keep importing first, then stop and quit.
    dialogs.askAnswers = {1, 0};
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    click(window->MainToolbar()->BtCD());
    ASSERT_TRUE(waitForText("Reading track 1 of 3 \u2014 25 % (disc 8 %)"));
    const qint64 reader = readerPid(1);
    ASSERT_TRUE(processRuns(reader));

    EXPECT_FALSE(window->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.countOf(Dialogs::Ask) == 1; }, 10000));
    const ScriptedDialogs::Request& question = dialogs.log.last();
    EXPECT_EQ(question.text, "An audio CD is being imported.");
    EXPECT_EQ(question.buttons, (QStringList{"Stop Import and Quit", "Keep Importing"}));
    QTest::qWait(200);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(services.cdImport.isRunning());
    EXPECT_TRUE(processRuns(reader));

    EXPECT_FALSE(window->close());
    ASSERT_TRUE(closed.wait(10000));
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(done.size(), 1);
    EXPECT_FALSE(processRuns(reader));
    EXPECT_FALSE(services.scheduler.isConverting());
    // Nothing was read in full: no row, and none of the import's files.
    EXPECT_EQ(services.queue.count(), 0);
    EXPECT_FALSE(QDir(CdImportRun::trackFolder(1)).exists() && !QDir(CdImportRun::trackFolder(1)).isEmpty());
    for (int n = 1; n <= 20; ++n)
        EXPECT_FALSE(QFile::exists(CdImportRun::trackFolder(n) + "/Track 01.wav")) << n;
}

namespace {

// Dialogs that pass everything on to others: the test's scripted ones until it hands over to the program's real
// ones.
class HandOverDialogs : public Dialogs {
public:
    explicit HandOverDialogs(Dialogs& first) : m_target(&first) {}
    void handTo(Dialogs& next) { m_target = &next; }

    void askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                  int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered) override
    {
        m_target->askLater(context, text, informative, buttons, defaultButton, escapeButton, icon, std::move(answered));
    }

protected:
    void showMessage(const QString& text, const QString& informative, Icon icon) override
    {
        m_target->message(text, informative, icon);
    }
    void showMessageWithDetails(const QString& text, const QString& informative, const QString& details,
                                Icon icon) override
    {
        m_target->messageWithDetails(text, informative, details, icon);
    }
    int showQuestion(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton,
                     int escapeButton, Icon icon) override
    {
        return m_target->ask(text, informative, buttons, defaultButton, escapeButton, icon);
    }
    QStringList chooseFiles(const QString& title, const QString& startFolder, const QString& filter) override
    {
        return m_target->openFiles(title, startFolder, filter);
    }
    QString chooseFolder(const QString& title, const QString& startFolder, const QString& acceptCaption,
                         const QString& prompt) override
    {
        return m_target->selectFolder(title, startFolder, acceptCaption, prompt);
    }
    QString chooseSaveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                           const QString& startFolder) override
    {
        return m_target->saveFile(title, prompt, suggestedName, startFolder);
    }

private:
    Dialogs* m_target;
};

// The message boxes on the screen.
QList<QMessageBox*> shownBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

} // namespace

// Quit (Ctrl+Q closes the window) during a read asks in the program's real box, which lets the import go on. Left
// unanswered while the import ends by itself, the question is withdrawn: it does not stay over the window, and
// the window can be closed again.
TEST_F(CdImportStop, TheQuitQuestionIsWithdrawnWhenTheImportEnds)
{
    // The services as the program builds them, over dialogs that become the program's own over its window once
    // the read is under way.
    std::unique_ptr<MainWindow> realWindow;
    WidgetDialogs realDialogs([&realWindow]() -> QWidget* { return realWindow.get(); });
    HandOverDialogs dialogsNow(services.dialogs);
    CoreServiceSet real(PlatformSeams{dialogsNow, services.systemActions, services.updaterSystem, drive,
                                      services.driveCommands, services.settingsLoader, services.networkState});
    QObject::connect(&real.cdImport, &CdImportRun::overlayTextChanged, &scope,
                     [this](const QString& t) { texts << t; });
    realWindow = std::make_unique<MainWindow>(real.refs());
    realWindow->Event_Open();
    realWindow->show();
    QApplication::processEvents();

    QSignalSpy closed(realWindow.get(), &MainWindow::windowClosed);
    slowTrack(1);
    QSignalSpy done(&real.cdImport, &CdImportRun::finished);
    click(realWindow->MainToolbar()->BtCD());
    ASSERT_TRUE(waitForText("Reading track 1 of 3 \u2014 25 % (disc 8 %)"));
    dialogsNow.handTo(realDialogs);

    EXPECT_FALSE(realWindow->close());
    ASSERT_TRUE(QTest::qWaitFor([] { return shownBoxes().size() == 1; }, 10000));
    const QPointer<QMessageBox> question = shownBoxes().constFirst();
    EXPECT_EQ(question->text(), "An audio CD is being imported.");
    EXPECT_NE(QApplication::activeModalWidget(), nullptr);

    // The read goes on to the end while nobody answers.
    QFile::remove(dir.filePath("slow"));
    ASSERT_TRUE(done.wait(60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question || !question->isVisible(); }, 5000));
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Withdrawn, not answered: the import was kept and the window stays.
    EXPECT_EQ(queueFileNames(real.queue), (QStringList{"Track 01.wav", "Track 02.wav", "Track 03.wav"}));
    QTest::qWait(100);
    EXPECT_TRUE(realWindow->isVisible());
    EXPECT_TRUE(closed.isEmpty());

    // Nothing is being imported any more: Quit closes the window at once.
    EXPECT_TRUE(realWindow->close());
    EXPECT_TRUE(shownBoxes().isEmpty());
    realWindow.reset();
    real.queue.clear();
}

TEST_F(CdImportStop, AStopEndsAHangingDiscSearchAndTheNextImportRuns)
{
    openWindow();
    NSToolbarMain* toolbar = window->MainToolbar();
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    struct Case {
        const char* hangs;  // the search tool that never answers
        bool byImportCd;    // stopped by Import CD given again, else by the convert control
        int listingsBefore; // the track listings asked before the stop
    };
    for (const Case c : {Case{"hang-discid", false, 0}, Case{"hang-query", true, 1}}) {
        SCOPED_TRACE(c.hangs);
        QFile::remove(dir.filePath("search.pid"));
        QFile::remove(dir.filePath("reader.log"));
        setFlag(c.hangs, true);
        done.clear();
        click(toolbar->BtCD());
        ASSERT_TRUE(QTest::qWaitFor([&] { return processRuns(searchPid()); }, 30000));
        const qint64 search = searchPid();
        ASSERT_TRUE(services.cdImport.isRunning());

        click(c.byImportCd ? static_cast<QWidget*>(toolbar->BtCD()) : toolbar->BtPlay()->segmentButton(0));
        // The import ends; the tool, ours, is ended by its id.
        ASSERT_TRUE(done.size() == 1 || done.wait(10000));
        EXPECT_FALSE(services.cdImport.isRunning());
        EXPECT_FALSE(services.scheduler.isConverting());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(search)); }, 10000))
            << "the search tool " << search << " is still running";
        // A tool stopped at the table of contents is not followed by the track listing.
        QTest::qWait(100);
        EXPECT_EQ(readerCalls().filter(QRegularExpression("^-Q ")).size(), c.listingsBefore);

        // The next import finds the disc and reads it, with no search of the stopped one beside it.
        setFlag(c.hangs, false);
        done.clear();
        click(toolbar->BtCD());
        ASSERT_TRUE(done.wait(60000));
        EXPECT_EQ(queueFileNames(services.queue), (QStringList{"Track 01.wav", "Track 02.wav", "Track 03.wav"}));
        EXPECT_EQ(readerCalls().filter(QRegularExpression("^-Q ")).size(), c.listingsBefore + 1);
    }
}

TEST_F(CdImportStop, StoppedWhileTheDatabaseIsAskedNothingIsRead)
{
    // A database that takes every question and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection())
            held << s;
    });
    CddbServer server;
    server.host = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    server.timeoutMs = 60000;
    CddbLookup::setServer(server);
    network.online = true;

    openWindow();
    QueueRow earlierCd = QueueRow::blank();
    earlierCd[colFileName] = "Track 07.wav";
    earlierCd[colSourceKind] = "cd";
    services.queue.appendRow(earlierCd);
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    click(window->MainToolbar()->BtCD());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() >= 10; }, 30000));
    EXPECT_TRUE(window->progressCanvasCD()->isVisible());

    click(window->MainToolbar()->BtPlay()->segmentButton(0));
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(window->progressCanvasCD()->isVisible());
    EXPECT_FALSE(services.scheduler.isConverting());
    EXPECT_EQ(readerCalls().size(), 1) << "only the disc's listing";
    // The earlier disc's rows had gone before the question was asked; none came.
    EXPECT_EQ(services.queue.count(), 0);
    EXPECT_TRUE(dialogs.log.isEmpty());
}

} // namespace
