#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "codecs/ui/CodecPanel.h"
#include "TestSupport.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "convert/MainEngine.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "intake/Intake.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/MainWindowFunctions.h"
#include "metadata/ui/ProgressWheel.h"
#include "mainwindow/ui/ProgressOverlay.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "mainwindow/ui/WindowTimer.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/ToolPaths.h"
#include "settings/Preferences.h"
#include "settings/SettingsFile.h"
#include "settings/ui/Prefwindow.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "metadata/ui/sheetMetaData.h"
#include "ui/TestQuavero.h"
#include "shell/Quavero.h"

namespace {

namespace gp = globalProperties;

// Queues a source as intake would, with its probe values, to be converted to MP3.
void queueForMp3(QueueModel& queue, const QString& path, double seconds)
{
    queue.appendRow(TestSupport::probedRow(path, QStringLiteral("MP3"), seconds));
}

void writeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("jpeg");
}

class MainWindowTest : public ::testing::Test {
protected:
    // The program's own composition: the services and the window over them.
    TestQuavero app;

    void SetUp() override
    {
        app.services().scheduler.setConverting(false);
        app.services().queue.clear();
        Prefwindow::instance()->OutputPath()->clear();
    }
    void TearDown() override
    {
        app.services().scheduler.setConverting(false);
        app.services().queue.clear();
        QFile::remove(Preferences::settingsFilePath());
        Preferences::resetRemembered();
    }

    // The window shown, with source queued for MP3 and the batch's output folder made.
    MainWindow& showWithQueued(const QString& source, double seconds, const QString& out)
    {
        MainWindow& w = app.window();
        w.show();
        QApplication::processEvents();
        QDir().mkpath(out);
        app.services().scheduler.setTargetFolder(out);
        queueForMp3(app.services().queue, source, seconds);
        return w;
    }
};

// Puts a settings file where the window's Open event reads it; the fixture removes it afterwards.
void writeSettingsFile(const QByteArray& text)
{
    QDir().mkpath(QFileInfo(Preferences::settingsFilePath()).absolutePath());
    QFile f(Preferences::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The size of the window's content area.
QSize contentSize(MainWindow& w) { return w.centralWidget()->size(); }

} // namespace

TEST_F(MainWindowTest, FrameControlsAndStartingState)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();

    EXPECT_EQ(w.windowTitle(), "Quavero");
    EXPECT_EQ(contentSize(w), QSize(898, 445));
    EXPECT_EQ(w.centralWidget()->minimumSize(), QSize(650, 350));
    EXPECT_EQ(MainWindow::instance(), &w);

    // The pages, in order, with the drop view shown.
    QStackedWidget* pages = w.CoverPanel();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->widget(0)->objectName(), "PageDrop");
    EXPECT_EQ(pages->widget(1)->objectName(), "PageGrid");
    EXPECT_EQ(pages->widget(2)->objectName(), "PageList");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(w.DragCanvas()->parentWidget(), w.PageDrop());
    EXPECT_EQ(w.MyCanvas()->parentWidget(), w.PageGrid());
    EXPECT_EQ(w.MyScrollBar()->parentWidget(), w.RightBackgroundFix());
    EXPECT_EQ(w.ListboxCanvas()->parentWidget(), w.PageList());
    EXPECT_EQ(w.scrollercanvas1()->parentWidget(), w.ListboxCanvas());
    EXPECT_EQ(w.filecountLabel()->parentWidget(), w.TopBar());

    EXPECT_EQ(w.filecountLabel()->text(), "No Files");
    EXPECT_EQ(w.filecountLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_FALSE(w.ProgressCanvas()->isVisible());
    EXPECT_FALSE(w.progressCanvasCD()->isVisible());
    EXPECT_FALSE(w.spinner()->isVisible());
    EXPECT_FALSE(w.AnimMethodMenu()->isVisible());

    // Every named control is found under its own name, and each accessor gives the same object every time.
    const QList<QObject*> controls = {static_cast<QObject*>(w.ZoomSlider()),
                                      w.ClearFocusTimer(),
                                      w.AnimMethodMenu(),
                                      w.CoverPanel(),
                                      w.RightBackgroundFix(),
                                      w.MyScrollBar(),
                                      w.MyCanvas(),
                                      w.DragCanvas(),
                                      w.ListboxCanvas(),
                                      w.scrollercanvas1(),
                                      w.ProgressCanvas(),
                                      w.CanvasProgressTimer(),
                                      w.TopBar(),
                                      w.filecountLabel(),
                                      w.buttonSider(),
                                      w.Canvas9(),
                                      w.Canvas10(),
                                      w.startconvertTimer(),
                                      w.CodecPanel(),
                                      w.Separator2(),
                                      w.ToolbarButtonUtils(),
                                      w.startCDProcessTimer(),
                                      w.progressCanvasCD(),
                                      w.timerCDReader(),
                                      static_cast<QObject*>(w.spinner()),
                                      w.AnimationPauzeTimer(),
                                      w.TimerScrollbar()};
    const QStringList names = {"ZoomSlider",
                               "ClearFocusTimer",
                               "AnimMethodMenu",
                               "CoverPanel",
                               "RightBackgroundFix",
                               "MyScrollBar",
                               "MyCanvas",
                               "DragCanvas",
                               "ListboxCanvas",
                               "scrollercanvas1",
                               "ProgressCanvas",
                               "CanvasProgressTimer",
                               "TopBar",
                               "filecountLabel",
                               "buttonSider",
                               "Canvas9",
                               "Canvas10",
                               "startconvertTimer",
                               "CodecPanel",
                               "Separator2",
                               "ToolbarButtonUtils",
                               "startCDProcessTimer",
                               "progressCanvasCD",
                               "timerCDReader",
                               "spinner",
                               "AnimationPauzeTimer",
                               "TimerScrollbar"};
    ASSERT_EQ(controls.size(), names.size());
    for (int i = 0; i < controls.size(); ++i) {
        ASSERT_NE(controls[i], nullptr) << names[i].toStdString();
        EXPECT_EQ(controls[i]->objectName(), names[i]);
        if (names[i] != "AnimationPauzeTimer") { // a member of the panel slide
            EXPECT_EQ(w.findChild<QObject*>(names[i]), controls[i]) << names[i].toStdString();
        }
    }

    // Slider and timers as laid out (the Open event has set the zoom to 160).
    EXPECT_EQ(w.ZoomSlider()->minimum(), 135);
    EXPECT_EQ(w.ZoomSlider()->maximum(), 300);
    EXPECT_EQ(w.ZoomSlider()->value(), 160);
    EXPECT_EQ(w.MyCanvas()->CellSize(), 160);
    EXPECT_EQ(w.CanvasProgressTimer()->period(), 500);
    EXPECT_EQ(w.timerCDReader()->period(), 25000);
    EXPECT_EQ(w.AnimationPauzeTimer()->interval(), 1500);
    EXPECT_EQ(w.startconvertTimer()->mode(), WindowTimer::ModeOff);
}

TEST_F(MainWindowTest, ControlsFollowTheirLocksWhenResized)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    const QSize chrome = w.size() - contentSize(w);
    const QRect topBar = w.TopBar()->geometry();
    const QRect codec = w.CodecPanel()->geometry();
    const QRect label = w.filecountLabel()->geometry();

    w.resize(QSize(650, 350) + chrome);
    QApplication::processEvents();
    ASSERT_EQ(contentSize(w), QSize(650, 350));
    EXPECT_EQ(w.CoverPanel()->geometry(), QRect(169, 36, 729 - 248, 384 - 95));
    EXPECT_EQ(w.DragCanvas()->size(), QSize(729 - 248, 384 - 95));
    EXPECT_EQ(w.TopBar()->geometry(), QRect(169, 0, 729 - 248, 37));
    EXPECT_EQ(w.CodecPanel()->geometry(), QRect(0, 0, 170, 421 - 95));
    // The label keeps its width and its distance to the right edge.
    EXPECT_EQ(w.filecountLabel()->width(), 688);
    EXPECT_EQ(w.TopBar()->width() - w.filecountLabel()->geometry().right(), topBar.width() - label.right());
    EXPECT_EQ(w.buttonSider()->geometry().topLeft(), QPoint(19, 425 - 95));
    EXPECT_EQ(w.ToolbarButtonUtils()->geometry().topLeft(), QPoint(176, 426 - 95));
    EXPECT_EQ(w.Separator2()->geometry(), QRect(0, 419 - 95, 950 - 248, 4));
    EXPECT_EQ(w.Canvas10()->geometry().topLeft(), QPoint(861 - 248, 428 - 95));
    EXPECT_EQ(w.ZoomSlider()->width(), 125);

    // Smaller than the minimum is not possible.
    w.resize(QSize(300, 200) + chrome);
    QApplication::processEvents();
    EXPECT_GE(contentSize(w).width(), 650);
    EXPECT_GE(contentSize(w).height(), 350);

    w.resize(QSize(898, 445) + chrome);
    QApplication::processEvents();
    EXPECT_EQ(w.TopBar()->geometry(), topBar);
    EXPECT_EQ(w.CodecPanel()->geometry(), codec);
    EXPECT_EQ(w.filecountLabel()->geometry(), label);
}

TEST_F(MainWindowTest, ResizingDuringABatchRecentresTheOverlays)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    const QSize chrome = w.size() - contentSize(w);
    app.services().scheduler.setConverting(true);
    w.resize(QSize(1098, 545) + chrome);
    QApplication::processEvents();
    const QRect cp = w.CoverPanel()->geometry();
    ASSERT_EQ(cp, QRect(169, 36, 929, 484));
    EXPECT_EQ(w.ProgressCanvas()->geometry(), QRect(169 + 464 - 175, 36 + 242 - 40, 350, 80));
    EXPECT_EQ(w.progressCanvasCD()->geometry(), QRect(169 + 464 - 175, 36 + 242 - 40, 350, 50));
    app.services().scheduler.setConverting(false);
    w.resize(QSize(898, 445) + chrome);
    QApplication::processEvents();
    // Without a batch the overlays stay where they were.
    EXPECT_EQ(w.ProgressCanvas()->geometry().topLeft(), QPoint(169 + 464 - 175, 36 + 242 - 40));
}

TEST_F(MainWindowTest, OpenSequenceRunsInOrderAndSettingsOverrideDefaults)
{
    // The settings file chooses the grid, hides the codec panel and names OGG.
    SettingsState stored = SettingsFile::defaults();
    stored.activeView = 1;
    stored.showCodecTab = false;
    stored.codec.page = 4;
    writeSettingsFile(writeSettingsText(stored));
    gp::activeView = 0;
    gp::showCodecPanel = false;
    MainWindow& w = app.window(); // runs the Open event
    w.Event_Open();               // runs once
    EXPECT_EQ(w.findChildren<NSToolbarMain*>().size(), 1);

    // The toolbar was there when the file was read: the codec item took the stored codec.
    ASSERT_NE(w.MainToolbar(), nullptr);
    EXPECT_EQ(w.MainToolbar()->BtOptionItem()->label(), "Convert To OGG");
    EXPECT_EQ(w.CodecPanel()->currentIndex(), 4);
    EXPECT_EQ(gp::activeView, 1);
    EXPECT_FALSE(gp::showCodecPanel);
    ASSERT_NE(w.MainToolbar(), nullptr);
    EXPECT_EQ(w.MainToolbar()->BtDisplay()->selectedSegment(), 1);
    EXPECT_EQ(w.CoverPanel()->currentIndex(), 0); // still the drop view
    EXPECT_EQ(w.ZoomSlider()->value(), 160);
    EXPECT_EQ(w.MyCanvas()->CellSize(), 160);
    EXPECT_EQ(gp::textPlay, "Play Track");

    // Output folder: "Quavero" in the Music folder, created, and shown in the preferences.
    const QString expected = QDir(SpecialFolders::music()).filePath("Quavero");
    EXPECT_EQ(app.services().scheduler.targetFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(Prefwindow::instance()->OutputPath()->text(), expected);

    // The utility menu.
    ASSERT_NE(w.MyMenu2(), nullptr);
    QStringList items;
    for (QAction* a : w.MyMenu2()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Select All", "Unselect All", "-", "Check All", "Uncheck All", "-",
                                  "Remove All Converted Items"}));
    EXPECT_EQ(w.MyMenu2()->actions().first()->shortcut(), QKeySequence("Ctrl+A"));

    // The overlays over the page panel's centre, placed before the codec panel was pushed aside.
    EXPECT_EQ(w.ProgressCanvas()->geometry(), QRect(358, 188, 350, 80));
    EXPECT_EQ(w.spinner()->geometry(), QRect(517, 178, 32, 32));
    EXPECT_FALSE(w.ProgressCanvas()->isVisibleTo(&w));

    // The hidden codec panel's geometry, at once.
    EXPECT_EQ(w.CodecPanel()->x(), -170);
    EXPECT_EQ(w.CoverPanel()->geometry(), QRect(0, 36, 898, 384));
    EXPECT_EQ(w.TopBar()->geometry(), QRect(0, 0, 898, 37));
    EXPECT_EQ(w.ToolbarButtonUtils()->geometry(), QRect(50, 426, 201, 16));

    // The moved controls keep their new place when the window is resized.
    w.show();
    QApplication::processEvents();
    const QSize chrome = w.size() - contentSize(w);
    w.resize(QSize(998, 445) + chrome);
    QApplication::processEvents();
    EXPECT_EQ(w.CodecPanel()->x(), -170);
    EXPECT_EQ(w.CoverPanel()->geometry(), QRect(0, 36, 998, 384));
}

// The window sets its defaults before it reads the settings file, so a file without an entry leaves the default.
TEST_F(MainWindowTest, DefaultsAreSetBeforeTheSettingsFileIsRead)
{
    QByteArray text = writeSettingsText(SettingsFile::defaults());
    const qsizetype at = text.indexOf("<key>ShowCodecTab");
    ASSERT_GE(at, 0);
    text.remove(at, text.indexOf("<key>", at + 1) - at);
    ASSERT_FALSE(text.contains("ShowCodecTab"));
    writeSettingsFile(text);
    gp::showCodecPanel = false;
    MainWindow w(app.services());
    w.Event_Open();
    EXPECT_TRUE(gp::showCodecPanel);
    EXPECT_EQ(w.CodecPanel()->x(), 0);
}

TEST_F(MainWindowTest, OutputFolderFromThePreferencesIsCreatedAgain)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath("Converted/Music");
    Prefwindow::instance()->OutputPath()->setText(gone);
    MainWindow w(app.services());
    w.Event_Open();
    EXPECT_EQ(app.services().scheduler.targetFolder(), gone);
    EXPECT_TRUE(QFileInfo(gone).isDir());
    EXPECT_EQ(Prefwindow::instance()->OutputPath()->text(), gone);
}

TEST_F(MainWindowTest, AnOutputFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("blocker"));
    const QString impossible = dir.filePath("blocker/out");
    Prefwindow::instance()->OutputPath()->setText(impossible);
    ScriptedDialogs& dialogs = app.freshDialogs();
    MainWindow w(app.services());
    w.Event_Open();
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_TRUE(dialogs.log.first().informative.contains(QDir::toNativeSeparators(impossible)));
}

TEST_F(MainWindowTest, CloseDuringABatchIsRefusedAndSavesNothing)
{
    ScriptedDialogs& dialogs = app.freshDialogs();
    MainWindow w(app.services());
    w.Event_Open();
    w.show();
    QApplication::processEvents();
    const QString settings = Preferences::settingsFilePath();
    ASSERT_FALSE(QFile::exists(settings));
    QList<bool> savedWhenClosed;
    QObject::connect(&w, &MainWindow::windowClosed, [&] { savedWhenClosed << QFile::exists(settings); });
    const QString cover = TemporaryCovers::claim("Track 01");
    writeFile(cover);

    app.services().scheduler.setConverting(true);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QFile::exists(settings));
    EXPECT_TRUE(savedWhenClosed.isEmpty());
    EXPECT_TRUE(QFile::exists(cover));
    // The user is told why, once the close has returned.
    QApplication::processEvents();
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 1);

    // The settings are saved before the window announces that it closed.
    app.services().scheduler.setConverting(false);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(savedWhenClosed, QList<bool>{true});
    EXPECT_FALSE(QFile::exists(cover));
}

// Ctrl+Q during a real conversion shows the box that refuses to close; the title bar's close while that box is
// open is refused too: the window stays, the program is not told that its last window went (which would end it),
// no second box appears, and the conversion goes on to a whole output.
TEST_F(MainWindowTest, ACloseWhileTheRefusalIsOpenIsRefusedAndTheRunGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("long.wav");
    ASSERT_TRUE(TestSupport::makeTone(source, 240));
    MainWindow& w = showWithQueued(source, 240, dir.filePath("out"));
    QApplication::setActiveWindow(&w);
    JobScheduler& scheduler = app.services().scheduler;

    ScriptedDialogs& dialogs = app.freshDialogs();
    int refusals = 0;
    bool closedWhileOpen = false;
    dialogs.onRequest = [&](const Dialogs::Request& r) {
        if (!r.text.startsWith(QStringLiteral("Quavero cannot close")))
            return;
        if (++refusals > 1)
            return;
        // The title bar's close, as the window system hands it to the window, while the box is open.
        QCloseEvent titleBarClose;
        QCoreApplication::sendEvent(w.windowHandle(), &titleBarClose);
        closedWhileOpen = true;
    };
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QSignalSpy ended(&scheduler, &JobScheduler::batchFinished);
    globalFunctions::startConverting(app.services().conversion);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.services().conversion.runningJobs().isEmpty(); }, 30000));

    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedWhileOpen; }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(lastClosed.isEmpty());
    EXPECT_TRUE(w.isVisible());
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_TRUE(w.windowHandle()->isVisible());
    EXPECT_NE(w.windowHandle()->handle(), nullptr);
    EXPECT_TRUE(scheduler.isActive());

    ASSERT_TRUE(ended.wait(180000));
    EXPECT_EQ(app.services().queue.cell(0, colConverted), "1") << scheduler.lastReport().toStdString();
    // The whole tone, not the part made before the closes.
    const QString made = app.services().queue.cell(0, colOutputPath);
    EXPECT_NEAR(TestSupport::probeValue(made, QStringLiteral("duration")).toDouble(), 240, 1) << made.toStdString();
    EXPECT_TRUE(lastClosed.isEmpty());
    EXPECT_TRUE(w.isVisible());
}

// The application's event loop ends while a batch runs, without asking the window (an exit rather than a quit,
// which the refusing window would cancel): the batch stops as Stop stops it. Our transcoder ends, its partial
// output goes, and the source stays where it was.
TEST_F(MainWindowTest, TheProgramEndingDuringABatchStopsItAndLeavesNoPartialOutput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("song.wav");
    writeFile(source);
    const QString transcoder = dir.filePath("tools/coreaudiohelper");
    QDir().mkpath(dir.filePath("tools"));
    // It tells where it writes, writes part of its output and keeps running.
    const QString told = dir.filePath("told");
    TestSupport::writeScript(transcoder, QStringLiteral("for a; do out=\"$a\"; done\n"
                                                        "echo partial > \"$out\"\n"
                                                        "echo \"$out\" > '%1'\n"
                                                        "exec sleep 60\n")
                                             .arg(told));
    ToolPaths::setToolOverride(QStringLiteral("coreaudiohelper"), transcoder);
    showWithQueued(source, 240, dir.filePath("out"));
    JobScheduler& scheduler = app.services().scheduler;

    globalFunctions::startConverting(app.services().conversion);
    QString partial;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(told);
            if (f.open(QIODevice::ReadOnly))
                partial = QString::fromUtf8(f.readAll()).trimmed();
            return !app.services().conversion.runningJobs().isEmpty() && !partial.isEmpty() && QFile::exists(partial);
        },
        30000));
    const qint64 pid = app.services().conversion.runningJobs().first()->processId();

    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ToolPaths::clearToolOverrides();

    EXPECT_FALSE(scheduler.isActive());
    EXPECT_FALSE(scheduler.isConverting());
    EXPECT_FALSE(QFile::exists(partial)) << partial.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_TRUE(app.systemActions.trashed.isEmpty());
    EXPECT_EQ(app.services().queue.cell(0, colConverted), "0");
}

// A file of the batch has already failed when the program is told to end (a logout's signal, a quit): the batch
// stops, and its report goes to the log; a box asking to be answered would hold the program's end for nobody.
TEST_F(MainWindowTest, TheProgramEndingAfterAFailureAsksNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad = dir.filePath("bad.wav"), good = dir.filePath("song.wav");
    writeFile(bad);
    writeFile(good);
    const QString transcoder = dir.filePath("tools/coreaudiohelper");
    QDir().mkpath(dir.filePath("tools"));
    // It fails at once for bad.wav; for any other source it writes part of its output and keeps running.
    const QString told = dir.filePath("told");
    TestSupport::writeScript(transcoder, QStringLiteral("for a; do case \"$a\" in *bad.wav) echo 'Invalid data found "
                                                        "when processing input' >&2; exit 1;; esac; out=\"$a\"; done\n"
                                                        "echo partial > \"$out\"\n"
                                                        "echo \"$out\" > '%1'\n"
                                                        "exec sleep 60\n")
                                             .arg(told));
    ToolPaths::setToolOverride(QStringLiteral("coreaudiohelper"), transcoder);
    ScriptedDialogs& dialogs = app.freshDialogs();
    showWithQueued(bad, 240, dir.filePath("out"));
    queueForMp3(app.services().queue, good, 240);
    JobScheduler& scheduler = app.services().scheduler;

    globalFunctions::startConverting(app.services().conversion);
    QString partial;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(told);
            if (f.open(QIODevice::ReadOnly))
                partial = QString::fromUtf8(f.readAll()).trimmed();
            return !partial.isEmpty() && QFile::exists(partial) && app.services().conversion.runningJobs().size() == 1;
        },
        30000));
    ASSERT_TRUE(dialogs.log.isEmpty());

    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ToolPaths::clearToolOverrides();

    EXPECT_FALSE(scheduler.isActive());
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
    EXPECT_TRUE(scheduler.lastReport().startsWith("One file could not be converted."))
        << scheduler.lastReport().toStdString();
    EXPECT_FALSE(QFile::exists(partial)) << partial.toStdString();
    EXPECT_TRUE(QFile::exists(bad));
    EXPECT_TRUE(QFile::exists(good));
}

TEST_F(MainWindowTest, ChangeMainPanelFadesOnlyToAnotherPage)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    w.CoverPanel()->setCurrentIndex(0);
    w.ChangeMainPanel(0);
    EXPECT_EQ(w.findChild<QWidget*>("FadeTransitionWindow"), nullptr);
    w.ChangeMainPanel(2);
    EXPECT_EQ(w.CoverPanel()->currentIndex(), 2);
    EXPECT_NE(w.findChild<QWidget*>("FadeTransitionWindow"), nullptr);
    w.ChangeMainPanel(1);
    EXPECT_EQ(w.CoverPanel()->currentIndex(), 1);
    w.CoverPanel()->setCurrentIndex(0);
}

TEST_F(MainWindowTest, CreateBuildsANotificationWithoutDeliveringIt)
{
    const UserNotification n = MainWindow::Create("Song.flac", "Converted to MP3");
    EXPECT_EQ(n.Title, "Quavero");
    EXPECT_EQ(n.subtitle, "Song.flac");
    EXPECT_EQ(n.informativeText, "Converted to MP3");
    const UserNotification empty = MainWindow::Create("", "");
    EXPECT_EQ(empty.Title, "Quavero");
    EXPECT_TRUE(empty.subtitle.isEmpty());
}

TEST_F(MainWindowTest, RemovingSomeRowsKeepsTheViewAndEveryStore)
{
    MainWindow& w = app.window();
    QueueModel& q = app.services().queue;
    for (int i = 0; i < 10; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QString("file%1.flac").arg(i);
        r.sourcePath = QString("/music/file%1.flac").arg(i);
        r.coverArtFile = QString("/tmp/cover%1.jpg").arg(i);
        r.gridItem.name = r[colFileName];
        q.appendRow(r);
    }
    w.CoverPanel()->setCurrentIndex(2);
    if (w.MainToolbar())
        w.MainToolbar()->BtDisplayItem()->setEnabled(true);
    for (int i : {2, 5, 7})
        q.setSelected(i, true);
    q.removeSelected();
    globalFunctions::changeViewtoDragndrop(w);

    const QList<int> left = {0, 1, 3, 4, 6, 8, 9};
    ASSERT_EQ(q.count(), left.size());
    for (int i = 0; i < q.count(); ++i) {
        EXPECT_EQ(q.cell(i, colFileName), QString("file%1.flac").arg(left[i]));
        EXPECT_EQ(q.batchPath(i), QString("/music/file%1.flac").arg(left[i]));
        EXPECT_EQ(q.CoverArtCache(i), QString("/tmp/cover%1.jpg").arg(left[i]));
        EXPECT_EQ(q.gridItem(i)->name, QString("file%1.flac").arg(left[i]));
    }
    EXPECT_EQ(w.filecountLabel()->text(), "7 Files");
    EXPECT_EQ(w.CoverPanel()->currentIndex(), 2);
    if (w.MainToolbar()) {
        EXPECT_TRUE(w.MainToolbar()->BtDisplayItem()->isEnabled());
    }
    w.CoverPanel()->setCurrentIndex(0);
}

TEST_F(MainWindowTest, RemovingTheLastRowReturnsToTheDropViewAndDeletesOurCovers)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    QueueModel& q = app.services().queue;
    q.appendRow(QueueRow::blank());
    w.CoverPanel()->setCurrentIndex(1);
    ASSERT_NE(w.MainToolbar(), nullptr);
    w.MainToolbar()->BtDisplayItem()->setEnabled(true);
    const QString ours = TemporaryCovers::claim("My Song with blanks");
    const QString working = TemporaryCovers::fixed("tempcoverpic.jpg");
    const QString foreign = QDir(SpecialFolders::temporary()).filePath("someone-elses.jpg");
    writeFile(ours);
    writeFile(working);
    writeFile(foreign);

    q.removeRowAt(0);
    EXPECT_FALSE(globalFunctions::changeViewtoDragndrop(w));
    EXPECT_EQ(w.CoverPanel()->currentIndex(), 0);
    EXPECT_FALSE(w.MainToolbar()->BtDisplayItem()->isEnabled());
    EXPECT_EQ(w.filecountLabel()->text(), "No Files");
    EXPECT_FALSE(QFile::exists(ours));
    EXPECT_FALSE(QFile::exists(working));
    EXPECT_TRUE(QFile::exists(foreign));
    QFile::remove(foreign);
}

// The toolbar announces its clicks; the window connects them where it builds the toolbar. Real clicks on the
// window's own toolbar reach the window's timers, pages, the metadata sheet and the drop view.
TEST_F(MainWindowTest, ToolbarClicksReachTheWindow)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    NSToolbarMain* toolbar = w.MainToolbar();
    ASSERT_NE(toolbar, nullptr);
    QueueModel& q = app.services().queue;
    const auto click = [](QWidget* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    for (int i = 0; i < 2; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QString("file%1.mp3").arg(i);
        q.appendRow(r);
    }

    // Convert and Import CD arm their timers; their calls start the work once the click has returned.
    click(toolbar->BtPlay()->segmentButton(0));
    EXPECT_EQ(w.startconvertTimer()->mode(), WindowTimer::ModeSingle);
    w.startconvertTimer()->setMode(WindowTimer::ModeOff);
    click(toolbar->BtCD());
    EXPECT_EQ(w.startCDProcessTimer()->mode(), WindowTimer::ModeSingle);
    w.startCDProcessTimer()->setMode(WindowTimer::ModeOff);

    // The display switch shows the chosen page.
    click(toolbar->BtDisplay()->segmentButton(1));
    EXPECT_EQ(w.CoverPanel()->currentIndex(), MainWindow::PageGridIndex);
    click(toolbar->BtDisplay()->segmentButton(0));
    EXPECT_EQ(w.CoverPanel()->currentIndex(), MainWindow::PageListIndex);

    // Metadata opens the sheet over the window, filled from the selection, the pending cover cleared.
    q.setSelected(1, true);
    gp::coverartIsChanged = true;
    click(toolbar->BtMetaData());
    sheetMetaData* sheet = sheetMetaData::existing();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), &w);
    EXPECT_FALSE(gp::coverartIsChanged);
    sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Remove All empties the queue and the window goes back to the drop view.
    click(toolbar->BtRemoveAll());
    EXPECT_EQ(q.count(), 0);
    EXPECT_EQ(w.CoverPanel()->currentIndex(), MainWindow::PageDropIndex);
    EXPECT_EQ(w.filecountLabel()->text(), "No Files");
}

// Without a mouse: Tab reaches the toolbar's items from the list, and Space, Return or Enter act on the one that
// has the focus, as a click does.
TEST_F(MainWindowTest, TabReachesTheToolbarAndKeysPressItsItems)
{
    MainWindow& w = app.window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    NSToolbarMain* toolbar = w.MainToolbar();
    QueueModel& q = app.services().queue;
    for (int i = 0; i < 2; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QString("file%1.mp3").arg(i);
        q.appendRow(r);
    }
    QApplication::processEvents();

    // Tab from the list until the item has the focus; false when a whole round never reaches it.
    const auto tabTo = [&w](QWidget* item) {
        w.ListboxCanvas()->setFocus(Qt::OtherFocusReason);
        QWidget* first = nullptr;
        while (QApplication::focusWidget() != item) {
            if (!QApplication::focusWidget())
                return false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == first)
                return false;
            if (!first)
                first = now;
        }
        return true;
    };
    const bool mergeBefore = gp::mergeMode;
    const struct {
        const char* what;
        QWidget* item;
        Qt::Key key;
        std::function<bool()> acted;
        std::function<void()> undo;
    } cases[] = {
        {"Convert with Return", toolbar->BtPlay()->segmentButton(0), Qt::Key_Return,
         [&] { return w.startconvertTimer()->mode() == WindowTimer::ModeSingle; },
         [&] { w.startconvertTimer()->setMode(WindowTimer::ModeOff); }},
        {"Merge with Space", toolbar->BtPlay()->segmentButton(1), Qt::Key_Space,
         [&] { return gp::mergeMode != mergeBefore; }, [&] { toolbar->BtPlay()->segmentButton(1)->click(); }},
        {"Import CD with Enter", toolbar->BtCD(), Qt::Key_Enter,
         [&] { return w.startCDProcessTimer()->mode() == WindowTimer::ModeSingle; },
         [&] { w.startCDProcessTimer()->setMode(WindowTimer::ModeOff); }},
        {"Remove All with Space", toolbar->BtRemoveAll(), Qt::Key_Space, [&] { return q.count() == 0; }, [] {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tabTo(c.item)) << c.what;
        EXPECT_FALSE(c.acted()) << c.what; // reaching it does nothing yet
        QTest::keyClick(c.item, c.key);
        EXPECT_TRUE(c.acted()) << c.what;
        c.undo();
    }
    EXPECT_EQ(gp::mergeMode, mergeBefore);
}

// The grid's info button asks for the metadata sheet; the window opens it over itself, on the clicked cell's row.
TEST_F(MainWindowTest, GridInfoButtonOpensTheSheetOfTheCellOverTheWindow)
{
    MainWindow& w = app.window();
    w.show();
    QueueModel& q = app.services().queue;
    for (int i = 0; i < 3; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QString("file%1.flac").arg(i);
        r.sourcePath = QString("/music/file%1.flac").arg(i);
        r[colTitle] = QString("Title %1").arg(i);
        QImage cover(60, 60, QImage::Format_RGB32);
        cover.fill(Qt::red);
        r.gridItem = PhotoThumbnail::create(cover, r.sourcePath, r[colFileName], "t", "al", "ar");
        q.appendRow(r);
    }
    w.CoverPanel()->setCurrentIndex(MainWindow::PageGridIndex);
    QApplication::processEvents();
    FGThumbnailCanvas* grid = w.MyCanvas();
    grid->grab(); // lays the cells out
    ASSERT_NE(grid->ThumbnailCell(1), nullptr);
    const BoundsRectangle& b = grid->ThumbnailCell(1)->Bounds();
    gp::coverartIsChanged = true;
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(b.Left + 5, b.Top + 5));

    EXPECT_EQ(q.selectedRows(), QList<int>{1});
    sheetMetaData* sheet = sheetMetaData::existing();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), &w);
    EXPECT_EQ(sheet->sheetmetadataTitle()->text(), "Title 1");
    EXPECT_FALSE(gp::coverartIsChanged);
    sheet->PushButton3_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.CoverPanel()->setCurrentIndex(MainWindow::PageDropIndex);
}

// The display item follows the queue's own row signals, whoever adds or removes the rows.
TEST_F(MainWindowTest, DisplayItemIsEnabledExactlyWhileTheQueueHasRows)
{
    MainWindow& w = app.window();
    ASSERT_NE(w.MainToolbar(), nullptr);
    NSToolbarItem* item = w.MainToolbar()->BtDisplayItem();
    QueueModel& q = app.services().queue;
    EXPECT_FALSE(item->isEnabled());

    const quint64 first = q.appendRow(QueueRow::blank());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(w.MainToolbar()->BtDisplay()->isEnabled());
    q.appendRow(QueueRow::blank());
    q.removeRowAt(q.indexOfId(first));
    EXPECT_TRUE(item->isEnabled()) << "one row is left";
    q.removeRowAt(0);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(w.MainToolbar()->BtDisplay()->isEnabled());

    q.appendRow(QueueRow::blank());
    EXPECT_TRUE(item->isEnabled());
    q.clear();
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(MainWindowTest, UtilityMenuEntriesActOnTheWholeQueue)
{
    MainWindow& w = app.window();
    QueueModel& q = app.services().queue;
    for (int i = 0; i < 5; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QString("file%1").arg(i);
        r[colConverted] = (i == 0 || i == 2 || i == 3) ? "1" : "0";
        q.appendRow(r);
    }
    w.CoverPanel()->setCurrentIndex(2);
    // The entries act by what they are, whatever their texts read (a translation relabels them).
    const QStringList texts{"Select All", "Unselect All", "Check All", "Uncheck All", "Remove All Converted Items"};
    QStringList shown;
    for (QAction* a : w.MyMenu2()->actions())
        if (!a->isSeparator())
            shown << a->text();
    EXPECT_EQ(shown, texts);
    for (QAction* a : w.MyMenu2()->actions())
        a->setText(a->text() + " (relabelled)");
    const auto choose = [&w](MainWindow::UtilityEntry e) {
        ASSERT_NE(w.utilityEntry(e), nullptr);
        w.MyMenu2_Chosen(w.utilityEntry(e));
    };

    choose(MainWindow::UtilityEntry::SelectAll);
    EXPECT_EQ(w.filecountLabel()->text(), "5 Files (5 selected)");
    choose(MainWindow::UtilityEntry::UnselectAll);
    EXPECT_EQ(w.filecountLabel()->text(), "5 Files");
    choose(MainWindow::UtilityEntry::UncheckAll);
    for (int i = 0; i < q.count(); ++i)
        EXPECT_EQ(q.cell(i, colChecked), "0");
    choose(MainWindow::UtilityEntry::CheckAll);
    for (int i = 0; i < q.count(); ++i)
        EXPECT_EQ(q.cell(i, colChecked), "1");

    choose(MainWindow::UtilityEntry::RemoveAllConverted);
    ASSERT_EQ(q.count(), 2);
    EXPECT_EQ(q.cell(0, colFileName), "file1");
    EXPECT_EQ(q.cell(1, colFileName), "file4");
    EXPECT_EQ(w.filecountLabel()->text(), "2 Files");
    EXPECT_EQ(w.CoverPanel()->currentIndex(), 2);
    for (QAction* a : w.MyMenu2()->actions())
        a->setText(a->text().remove(" (relabelled)"));
    w.MyMenu2_Chosen(nullptr); // dismissed: nothing
    EXPECT_EQ(q.count(), 2);

    // During a batch the button does nothing.
    app.services().scheduler.setConverting(true);
    EXPECT_FALSE(w.ToolbarButtonUtils_MouseDown(0, 0));
    EXPECT_EQ(q.count(), 2);
    w.CoverPanel()->setCurrentIndex(0);
}

TEST_F(MainWindowTest, WindowFrameAndCodecPageGoThroughTheSettingsFile)
{
    MainWindow& w = app.window();
    // Other tests built windows of their own, whose codec panels took over the live codec settings.
    LiveSettings::setCodecProvider([&w] { return w.CodecPanel()->snapshot(); });
    w.show();
    QApplication::processEvents();
    const QSize chrome = w.size() - contentSize(w);
    w.resize(QSize(700, 400) + chrome);
    w.move(30, 40);
    w.CodecPanel()->setCurrentIndex(2);
    QApplication::processEvents();
    globalFunctions::Preferences_Save(app.dialogs);

    w.resize(QSize(898, 445) + chrome);
    w.move(0, 0);
    w.CodecPanel()->setCurrentIndex(0);
    globalFunctions::Preferences_Load(app.settingsLoader);
    QApplication::processEvents();
    EXPECT_EQ(contentSize(w), QSize(700, 400));
    EXPECT_EQ(w.pos(), QPoint(30, 40));
    EXPECT_EQ(w.CodecPanel()->currentIndex(), 2);
    ASSERT_NE(w.MainToolbar(), nullptr);
    EXPECT_EQ(w.MainToolbar()->BtOptionItem()->label(), "Convert To FLAC");
    QFile::remove(Preferences::settingsFilePath());
    Preferences::resetRemembered();
    w.resize(QSize(898, 445) + chrome);
    w.CodecPanel()->setCurrentIndex(0);
}

TEST_F(MainWindowTest, AStoredFrameIsFittedToTheScreen)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    const QSize chrome = w.size() - contentSize(w);
    const QRect screen = w.screen()->availableGeometry();
    const QByteArray files[] = {
        "<key>Window_Pos_Left 5000</key>\r",
        "<key>Window_Pos_Top 2147483647</key>\r",
        "<key>Window_Height 32000</key><key>Window_Width 32000</key>\r",
        "<key>Window_Height 32000</key><key>Window_Width 32000</key><key>Window_Pos_Top 2147483647</key>"
        "<key>Window_Pos_Left 5000</key>\r",
    };
    for (const QByteArray& text : files) {
        Preferences::resetRemembered();
        w.resize(QSize(650, 350) + chrome);
        w.move(0, 0);
        QFile f(Preferences::settingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        globalFunctions::Preferences_Load(app.settingsLoader);
        QApplication::processEvents();
        // The whole window lies on the screen, and is no larger than it.
        const QRect window = w.frameGeometry();
        EXPECT_TRUE(screen.contains(window)) << text.constData() << " " << window.x() << "," << window.y() << " "
                                             << window.width() << "x" << window.height();
    }
    // A stored frame that fits is used as it is.
    Preferences::resetRemembered();
    QFile f(Preferences::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<key>Window_Height 300</key><key>Window_Width 660</key><key>Window_Pos_Top 20</key>"
            "<key>Window_Pos_Left 10</key>\r");
    f.close();
    globalFunctions::Preferences_Load(app.settingsLoader);
    QApplication::processEvents();
    EXPECT_EQ(w.pos(), QPoint(10, 20));
    EXPECT_EQ(contentSize(w).width(), 660);

    QFile::remove(Preferences::settingsFilePath());
    Preferences::resetRemembered();
    w.resize(QSize(898, 445) + chrome);
}

TEST_F(MainWindowTest, AControlMovedByOtherCodeKeepsItsNewPlaceOnResize)
{
    MainWindow w(app.services());
    w.Event_Open();
    w.show();
    QApplication::processEvents();
    const QSize chrome = w.size() - contentSize(w);
    // As the codec panel's slide does it, frame by frame: plain geometry changes of visible controls.
    w.TopBar()->setGeometry(0, 0, 898, 37);
    w.CodecPanel()->setGeometry(-170, 0, 170, 421);
    w.resize(QSize(998, 545) + chrome);
    QApplication::processEvents();
    EXPECT_EQ(w.TopBar()->geometry(), QRect(0, 0, 998, 37));
    EXPECT_EQ(w.CodecPanel()->geometry(), QRect(-170, 0, 170, 521));
    // The label inside the top bar still keeps its distance to the right edge.
    EXPECT_EQ(w.filecountLabel()->geometry(), QRect(998 - 28 - 688, 7, 688, 20));
}

TEST_F(MainWindowTest, AConversionRunShowsItsProgressInTheWindow)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    // What the scheduler announces of a batch.
    JobScheduler& run = app.services().scheduler;
    run.setTotalProgress(300);
    EXPECT_EQ(w.totalprogressvalue, 300);
    run.showOverlay("Converting..");
    EXPECT_TRUE(w.ProgressCanvas()->isVisible());
    EXPECT_EQ(w.ProgressCanvas()->text(), "Converting..");
    const QRect cp = w.CoverPanel()->geometry();
    EXPECT_EQ(w.ProgressCanvas()->geometry().topLeft(),
              QPoint(int(cp.left() + cp.width() / 2.0 - 175), int(cp.top() + cp.height() / 2.0 - 40)));
    run.startProgressDisplay();
    EXPECT_EQ(w.CanvasProgressTimer()->mode(), WindowTimer::ModeMultiple);

    // Every tick: each checked row's progress plus 100 for each row done.
    QueueModel& q = app.services().queue;
    const char* rows[][3] = {{"1", "40.7", ""}, {"0", "", "1"}, {"1", "", ""}, {"0", "90", ""}};
    for (const auto& r : rows) {
        QueueRow row = QueueRow::blank();
        row[colChecked] = r[0];
        row[colProgress] = r[1];
        row[colDone] = r[2];
        q.appendRow(row);
    }
    w.CanvasProgressTimer_Action();
    EXPECT_EQ(run.canvasFileProgress(), 140);

    Q_EMIT run.progressDisplayRunning(false);
    EXPECT_FALSE(w.CanvasProgressTimer()->isActive());
    Q_EMIT run.overlayHidden();
    EXPECT_FALSE(w.ProgressCanvas()->isVisible());

    // The play button shows the stop picture while a batch is active.
    Q_EMIT run.runActiveChanged(true);
    EXPECT_EQ(w.MainToolbar()->BtPlay()->imageForSegment(0).size(), QSize(18, 16));
    Q_EMIT run.runActiveChanged(false);
    EXPECT_EQ(w.MainToolbar()->BtPlay()->imageForSegment(0).size(), QSize(15, 14));
}

TEST_F(MainWindowTest, DropsThatGiveNoFilesLeaveNothingBehind)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::processEvents();
    QTemporaryDir dir;

    // A large folder asks first; Cancel takes nothing.
    const QString big = dir.filePath("Big");
    QDir().mkpath(big);
    for (int i = 0; i < 27; ++i)
        writeFile(QString("%1/%2.flac").arg(big).arg(i));
    {
        ScriptedDialogs& dialogs = app.freshDialogs();
        dialogs.askAnswers = {1};
        w.Event_DropObject({big});
        ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
        EXPECT_EQ(dialogs.log[0].text, "The folder contains 27 files.");
    }
    EXPECT_FALSE(w.spinner()->isVisible());
    EXPECT_FALSE(app.services().intake.isRunning());

    // An empty folder gives nothing to take in.
    const QString empty = dir.filePath("Empty");
    QDir().mkpath(empty);
    w.Event_DropObject({empty});
    EXPECT_FALSE(w.spinner()->isVisible());
    EXPECT_FALSE(app.services().intake.isRunning());

    // During a batch a drop is ignored.
    app.services().scheduler.setConverting(true);
    ScriptedDialogs& dialogs = app.freshDialogs();
    w.Event_DropObject({big});
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_FALSE(w.spinner()->isVisible());
}

TEST_F(MainWindowTest, EveryControlHasANameForScreenReaders)
{
    MainWindow& w = app.window();
    w.show();
    QStringList unnamed;
    int looked = 0;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QAbstractSlider*>(c)
                             || qobject_cast<QComboBox*>(c) || c == w.ToolbarButtonUtils();
        if (!control || !c->isVisibleTo(&w))
            continue;
        ++looked;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << c->metaObject()->className() + QStringLiteral(" ") + c->objectName();
    }
    EXPECT_GT(looked, 20);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.ZoomSlider())->text(QAccessible::Name), "Cover Size");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.buttonSider())->text(QAccessible::Name),
              "Show or Hide Codec Panel");
    w.hide();
}

// When the window opens the keyboard is on the queue: the view that shows it, or, while the queue is empty and
// the drop view shows, the toolbar's Add; never on the Cover Size slider of the bottom bar. A key then acts there.
TEST_F(MainWindowTest, TheKeyboardStartsOnTheQueue)
{
    for (const int page : {int(MainWindow::PageDropIndex), int(MainWindow::PageListIndex)}) {
        TestQuavero opened;
        MainWindow& w = opened.window(); // opens it: the focus timer is set, not yet run
        QueueModel& q = opened.services().queue;
        if (page == MainWindow::PageListIndex) {
            for (int i = 0; i < 3; ++i) {
                QueueRow r = QueueRow::blank();
                r[colFileName] = QString("file%1.mp3").arg(i);
                q.appendRow(r);
            }
            w.CoverPanel()->setCurrentIndex(page);
        }
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << page;
        QWidget* expected = page == MainWindow::PageListIndex ? static_cast<QWidget*>(w.ListboxCanvas())
                                                              : static_cast<QWidget*>(w.MainToolbar()->BtAdd());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; })) << page;
        EXPECT_NE(QApplication::focusWidget(), w.ZoomSlider()) << page;
        if (page == MainWindow::PageListIndex) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(q.selectedRows(), QList<int>{0});
        } else {
            // Add shows its focus mark from the start, as when Tab brings the keyboard there.
            QWidget* add = w.MainToolbar()->BtAdd();
            const QImage atStart = add->grab().toImage();
            w.ZoomSlider()->setFocus(Qt::MouseFocusReason);
            const QImage unfocused = add->grab().toImage();
            add->setFocus(Qt::TabFocusReason);
            const QImage tabbed = add->grab().toImage();
            EXPECT_NE(unfocused, tabbed) << "the style draws a focus mark";
            EXPECT_EQ(atStart, tabbed);
            opened.dialogs.openFilesAnswers = {QStringList{}}; // the open dialog, cancelled
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_EQ(opened.dialogs.countOf(Dialogs::OpenFiles), 1);
        }
        w.close();
    }
}

// Files handed over when the program starts (as from its command line) come in after the window put the keyboard
// on Add. The queue's view they bring takes the keyboard from there, so Down moves in the queue, not along the
// toolbar to "Remove All"; a place the user chose by key or click before the rows came is kept.
TEST_F(MainWindowTest, FilesHandedOverAtTheStartTakeTheKeyboardFromAddUnlessTheUserMovedIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(TestSupport::makeTone(dir.filePath(QString::fromLatin1(name)), 0.3));
    enum class UserMove { None, Tab, Click };
    struct Case {
        int view;
        UserMove move;
    };
    const int shownBefore = gp::activeView;
    for (const Case c :
         {Case{MainWindow::PageListIndex, UserMove::None}, Case{MainWindow::PageGridIndex, UserMove::None},
          Case{MainWindow::PageListIndex, UserMove::Tab}, Case{MainWindow::PageGridIndex, UserMove::Click}}) {
        const std::string label = std::to_string(c.view) + "/" + std::to_string(int(c.move));
        // The view the files bring is the one the settings file chose.
        SettingsState stored = SettingsFile::defaults();
        stored.activeView = c.view;
        writeSettingsFile(writeSettingsText(stored));
        TestQuavero opened;
        MainWindow& w = opened.window();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << label;
        QWidget* add = w.MainToolbar()->BtAdd();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == add; })) << label;

        QWidget* chosen = nullptr;
        if (c.move == UserMove::Tab) {
            QTest::keyClick(add, Qt::Key_Tab);
            chosen = QApplication::focusWidget();
        } else if (c.move == UserMove::Click) {
            QTest::mouseClick(w.ZoomSlider(), Qt::LeftButton, {}, w.ZoomSlider()->rect().center());
            chosen = w.ZoomSlider();
            ASSERT_EQ(QApplication::focusWidget(), chosen) << label;
        }
        ASSERT_TRUE(chosen == nullptr || (chosen != add && !w.CoverPanel()->isAncestorOf(chosen))) << label;

        for (const char* name : {"a.wav", "b.wav"})
            opened.Event_OpenDocument(dir.filePath(QString::fromLatin1(name)).toUtf8());
        const auto in = [&] {
            return opened.services().queue.count() == 2 && !opened.services().intake.isRunning()
                   && w.CoverPanel()->currentIndex() == c.view;
        };
        ASSERT_TRUE(QTest::qWaitFor(in, 30000)) << label;

        if (chosen) {
            EXPECT_EQ(QApplication::focusWidget(), chosen) << label;
        } else if (c.view == MainWindow::PageListIndex) {
            EXPECT_EQ(QApplication::focusWidget(), w.ListboxCanvas()) << label;
            // The keyboard is on the first file that came (a reader heard it): Down goes on to the next.
            EXPECT_EQ(w.ListboxCanvas()->currentRow(), 0) << label;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(opened.services().queue.selectedRows(), QList<int>{1}) << label;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // the row's check, not "Remove All"
            EXPECT_EQ(opened.services().queue.count(), 2) << label;
        } else {
            EXPECT_EQ(QApplication::focusWidget(), w.MyCanvas()) << label;
        }
        w.close();
    }
    gp::activeView = shownBefore;
}

// Removing every row from the keyboard in the list or the grid returns to the drop view with the keyboard on the
// toolbar's Add, where the next file comes from, not on the page that went or the first control of the window.
TEST_F(MainWindowTest, EmptyingTheQueueFromTheKeyboardLeavesTheKeyboardOnAdd)
{
    MainWindow& w = app.window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QueueModel& q = app.services().queue;
    for (const int page : {int(MainWindow::PageListIndex), int(MainWindow::PageGridIndex)}) {
        for (int i = 0; i < 2; ++i) {
            QueueRow r = QueueRow::blank();
            r[colFileName] = QString("file%1.mp3").arg(i);
            q.appendRow(r);
        }
        w.ChangeMainPanel(page);
        QWidget* view = page == MainWindow::PageListIndex ? static_cast<QWidget*>(w.ListboxCanvas())
                                                          : static_cast<QWidget*>(w.MyCanvas());
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Backspace);
        ASSERT_EQ(q.count(), 0) << page;
        EXPECT_EQ(w.CoverPanel()->currentIndex(), MainWindow::PageDropIndex) << page;
        EXPECT_EQ(QApplication::focusWidget(), w.MainToolbar()->BtAdd()) << page;
    }
}

// A batch that converts all its files shows the whole bar before the overlay goes, however the display's timer fell:
// the overlay is seen at 100 % and hidden a moment later, not at the last value the timer read.
TEST_F(MainWindowTest, TheProgressOverlayShowsAFullBarBeforeItGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MainWindow& w = app.window();
    w.Event_Open();
    w.show();
    QApplication::processEvents();
    JobScheduler& scheduler = app.services().scheduler;
    scheduler.setTargetFolder(dir.filePath("out"));
    QDir().mkpath(dir.filePath("out"));
    for (const char* name : {"one.wav", "two.wav"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(TestSupport::makeTone(path, 0.3));
        queueForMp3(app.services().queue, path, 0.3);
    }

    // What the overlay shows as it is hidden.
    struct HideWatch : QObject {
        int percentAtHide = -1;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Hide && percentAtHide < 0)
                percentAtHide = static_cast<ProgressOverlay*>(o)->percent();
            return false;
        }
    } watch;
    w.ProgressCanvas()->installEventFilter(&watch);

    QSignalSpy ended(&scheduler, &JobScheduler::batchFinished);
    globalFunctions::startConverting(app.services().conversion);
    ASSERT_TRUE(ended.wait(60000));
    ASSERT_EQ(app.services().queue.cell(1, colConverted), "1") << scheduler.lastReport().toStdString();
    // The batch has ended: the full bar is still in sight, and goes a moment later.
    EXPECT_TRUE(w.ProgressCanvas()->isVisible());
    EXPECT_EQ(w.ProgressCanvas()->percent(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.ProgressCanvas()->isVisible(); }, 5000));
    EXPECT_EQ(watch.percentAtHide, 100);
}

// A codec chosen from the pull-down while the codec panel shows: the panel's old page fades out, but the toolbar
// shows the new "Convert To" name at once; what the window shows there does not change as the fade ends.
TEST_F(MainWindowTest, ACodecChoiceNamesTheCodecOnTheToolbarAtOnce)
{
    MainWindow& w = app.window();
    w.Event_Open();
    w.show();
    QApplication::processEvents();
    const bool shown = gp::showCodecPanel;
    gp::showCodecPanel = true;
    NSToolbarMain* bar = w.MainToolbar();
    ASSERT_NE(bar, nullptr);
    QWidget* item = bar->widgetForAction(bar->BtOptionItem());
    auto* popup = qobject_cast<QToolButton*>(bar->BtOption());
    ASSERT_TRUE(item && popup && popup->menu());
    const QRect place(item->mapTo(&w, QPoint(0, 0)), item->size());
    const QList<QAction*> codecs = popup->menu()->actions();
    ASSERT_GT(codecs.size(), 4);
    const QString before = bar->BtOptionItem()->label();
    codecs[before.endsWith("OGG") ? 2 : 4]->trigger();
    const QString chosen = bar->BtOptionItem()->label();
    EXPECT_NE(chosen, before);

    // Once the toolbar has laid the new name out (its pending events done), while the panel's fade has most of its
    // way to go.
    QApplication::processEvents();
    ASSERT_NE(w.findChild<QWidget*>("FadeTransitionWindow"), nullptr);
    const QImage seenAtOnce = w.grab(place).toImage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.findChild<QWidget*>("FadeTransitionWindow"); }, 5000));
    QApplication::processEvents();
    const QImage seenAfterTheFade = w.grab(place).toImage();
    EXPECT_EQ(seenAtOnce, seenAfterTheFade) << chosen.toStdString();
    gp::showCodecPanel = shown;
}
