// Every window of the program as a desktop user has it: under a window manager that gives each window a title bar
// and borders (tests/support/with-window-manager.sh: a virtual display and openbox). ctest runs each test on a
// desktop-sized screen, and the Frames tests again on a screen of 1280 x 720 at one and a half and at twice the
// scale and on one of 1024 x 600 (WindowManager_*). A window's frame is read once the window manager has framed
// it.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QStackedWidget>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "CaseName.h"
#include "app/globalFunctions.h"
#include "cdimport/ui/sheetSelectingCD.h"
#include "codecs/ui/CodecPanel.h"
#include "mainwindow/ui/MainWindow.h"
#include "metadata/ui/sheetMetaData.h"
#include "queue/QueueModel.h"
#include "settings/Preferences.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/SettingsWindows.h"
#include "settings/ui/sheetFilter.h"
#include "toolbar/ui/NSToolbarCustomizeDialog.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "ui/ScreenChecks.h"
#include "ui/TestQuavero.h"
#include "updater/SparkPlug.h"
#include "updater/ui/SparkPlugDialog.h"
#include "updater/ui/SparkPlugProgress.h"

using namespace ScreenChecks;

namespace {

// The X server's atom for a name.
xcb_atom_t atomNamed(xcb_connection_t* c, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The frame the window manager drew around a window, as the window manager itself tells it (the window's
// _NET_FRAME_EXTENTS, in the display's pixels), around the window's own area; null until it has framed the window.
QRect managedFrame(const QWidget* w)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !w->isVisible() || !w->windowHandle())
        return {};
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t extents = atomNamed(c, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    QRect frame;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom.
        const auto* e = static_cast<const quint32*>(xcb_get_property_value(reply));
        const qreal ratio = w->devicePixelRatioF();
        const auto points = [ratio](quint32 pixels) { return qRound(pixels / ratio); };
        if (e[0] || e[1] || e[2] || e[3])
            frame = w->geometry().adjusted(-points(e[0]), -points(e[2]), points(e[1]), points(e[3]));
    }
    free(reply);
    return frame;
}

bool framed(const QWidget* w) { return !managedFrame(w).isNull(); }

// Waits, up to a deadline, until the window manager has framed the window and the program has fitted the frame
// within the screen's available area; then checks the frame, the window's parts and its controls.
void expectFramedWithinScreen(QWidget* w, const char* what, int atLeast)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 5000)) << what;
    ASSERT_TRUE(QTest::qWaitFor([w] { return framed(w); }, 5000))
        << what << ": not framed by the window manager, at " << describe(w->geometry());
    const QRect area = w->screen()->availableGeometry();
    const bool within = QTest::qWaitFor([&] { return area.contains(managedFrame(w)); }, 3000);
    // Whatever moves the window after that moves it within the area too.
    QTest::qWait(100);
    EXPECT_TRUE(within && area.contains(managedFrame(w)))
        << what << ": frame " << describe(managedFrame(w)) << " on " << describe(area);
    expectWithinScreen(w, what, atLeast, managedFrame(w));
    expectPartsWithinWindow(w, what);
}

// Opens the main window as the program does, and checks it.
MainWindow& showMainWindow(TestQuavero& app)
{
    MainWindow& main = app.window();
    main.show();
    expectFramedWithinScreen(&main, "main window", 4);
    return main;
}

// The stored window frame of an earlier run, on a larger screen: 1200 x 730 at 40, 30.
void storeLargerFrame()
{
    QFile f(Preferences::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<key>Window_Height 730</key><key>Window_Width 1200</key><key>Window_Pos_Top 30</key>"
            "<key>Window_Pos_Left 40</key>\r");
}

// Closes the windows a case may have opened, other than the main window, which goes with the application object.
void closeEveryWindow()
{
    SparkPlugDialog::closeIfOpen();
    SparkPlugProgress::closeIfOpen();
    if (sheetMetaData* sheet = sheetMetaData::existing())
        sheet->close();
    if (sheetSelectingCD* sheet = sheetSelectingCD::existing())
        sheet->close();
    Prefwindow::instance()->hide();
    sheetFilter::instance()->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window of the program, opened over the main window as a user opens it.
struct Opening {
    const char* name;
    // Controls the window has at least.
    int controls;
    std::function<QWidget*(TestQuavero& app, QSharedPointer<SparkPlug>& checker)> open;
};

void PrintTo(const Opening& o, std::ostream* os) { *os << o.name; }

QSharedPointer<SparkPlug> offeredUpdate(TestQuavero& app)
{
    QSharedPointer<SparkPlug> c = SparkPlug::forCheck({app.dialogs, app.systemActions, app.updaterSystem}, true);
    c->ApplicationInfo.insert(QStringLiteral("Name"), QStringLiteral("Quavero"));
    c->ApplicationInfo.insert(QStringLiteral("NewestVersion"), QStringLiteral("2.1.0"));
    c->ApplicationInfo.insert(QStringLiteral("CurrentVersion"), QStringLiteral("1.0.0"));
    return c;
}

const Opening kWindows[] = {
    {"MainWindow", 4, [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* { return &app.window(); }},
    {"PreferencesGeneral", 4,
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* {
         return SettingsWindows::showPreferences(&app.window()) ? Prefwindow::instance() : nullptr;
     }},
    {"PreferencesMetadata", 3,
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* {
         if (!SettingsWindows::showPreferences(&app.window()))
             return nullptr;
         Prefwindow* prefs = Prefwindow::instance();
         QSignalSpy shown(prefs, &Prefwindow::pageShown);
         prefs->Toolbar11()->MetadataMenu->trigger();
         return shown.wait(5000) ? prefs : nullptr;
     }},
    {"MetadataSheet", 4,
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* {
         QueueRow row = QueueRow::blank();
         row[colFileName] = QStringLiteral("a.flac");
         app.services().queue.appendRow(row);
         app.services().queue.selectOnly(0);
         sheetMetaData::openOnSelection(app.services().queue, app.dialogs, app.networkState, &app.window());
         return sheetMetaData::existing();
     }},
    {"AudioProcessing", 4,
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* {
         app.window().MainToolbar()->BtFilter()->Event_Action();
         return sheetFilter::instance();
     }},
    {"ChooseCDEntry", 4,
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* {
         QStringList titles;
         for (int i = 1; i <= 10; ++i)
             titles << QStringLiteral("Artist %1 / Album of ten tracks").arg(i);
         sheetSelectingCD::chooseAmong(&app.window(), titles, {});
         return sheetSelectingCD::existing();
     }},
    {"SoftwareUpdate", 2,
     [](TestQuavero& app, QSharedPointer<SparkPlug>& checker) -> QWidget* {
         checker = offeredUpdate(app);
         SparkPlugDialog::instance()->ShowFromObject(checker);
         return SparkPlugDialog::current();
     }},
    {"UpdateProgress", 1,
     [](TestQuavero& app, QSharedPointer<SparkPlug>& checker) -> QWidget* {
         checker = offeredUpdate(app);
         SparkPlugProgress::instance()->ShowWithMode(SparkPlug::UpdaterModeChecking, checker);
         return SparkPlugProgress::current();
     }},
    {"CustomizeToolbar", 4,
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) -> QWidget* {
         auto* dialog = new NSToolbarCustomizeDialog(*app.window().MainToolbar(), &app.window());
         dialog->setAttribute(Qt::WA_DeleteOnClose);
         dialog->show();
         return dialog;
     }},
};

class Frames : public ::testing::TestWithParam<Opening> {
protected:
    void TearDown() override
    {
        closeEveryWindow();
        QFile::remove(Preferences::settingsFilePath());
        Preferences::resetRemembered();
    }

    // Opens the main window as the program does, then the window of the case over it; checks both.
    void openAndCheck()
    {
        MainWindow& main = showMainWindow(app);
        QSharedPointer<SparkPlug> checker;
        QWidget* w = GetParam().open(app, checker);
        ASSERT_NE(w, nullptr) << GetParam().name;
        if (w != &main)
            expectFramedWithinScreen(w, GetParam().name, GetParam().controls);
    }

    TestQuavero app;
};

} // namespace

TEST_P(Frames, OpenWithinTheScreen) { openAndCheck(); }

// The main window restores a frame stored on a larger screen: it and the windows opened over it stay within this
// one.
TEST_P(Frames, OpenWithinTheScreenAfterALargerStoredFrame)
{
    storeLargerFrame();
    openAndCheck();
}

INSTANTIATE_TEST_SUITE_P(Windows, Frames, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return TestSupport::caseName(info.param.name); });

namespace {

// A panel along the bottom of the screen, `height` display pixels high, as a desktop's task bar is: the window
// manager takes its room from the screen's free area.
void showBottomPanel(QWidget& panel, int height)
{
    xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const QRect screen = panel.screen()->geometry();
    const qreal ratio = panel.devicePixelRatioF();
    panel.setGeometry(screen.left(), screen.bottom() - int(height / ratio), screen.width(), int(height / ratio));
    const auto window = xcb_window_t(panel.winId());
    const xcb_atom_t dock = atomNamed(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atomNamed(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    const auto width = quint32(std::lround(screen.width() * ratio));
    const quint32 strut[12] = {0, 0, 0, quint32(height), 0, 0, 0, 0, 0, 0, 0, width - 1};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atomNamed(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atomNamed(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        strut);
    xcb_flush(c);
    panel.show();
}

} // namespace

// A panel appears along the bottom of the screen while the main window is open: the window moves and shrinks to
// stay within the free area that is left.
TEST(ScreenChange, TheMainWindowKeepsToTheAreaAPanelLeaves)
{
    TestQuavero app;
    MainWindow& main = showMainWindow(app);
    const QRect before = main.screen()->availableGeometry();
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Panel"));
    showBottomPanel(panel, int(before.height() * main.devicePixelRatioF() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.screen()->availableGeometry().height() < before.height(); }, 5000))
        << "the free area stayed " << describe(main.screen()->availableGeometry());
    const QRect area = main.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(managedFrame(&main)); }, 3000))
        << "frame " << describe(managedFrame(&main)) << " on " << describe(area);
    expectWithinScreen(&main, "main window over a panel", 4, managedFrame(&main));
}

// A desktop font of 16 points: every caption of the main toolbar shows whole, and so does every text of every
// window, with fields as tall as their text.
class LargeFont : public ::testing::TestWithParam<Opening> {
protected:
    void SetUp() override
    {
        m_usual = QApplication::font();
        QFont large = m_usual;
        large.setPointSize(16);
        QApplication::setFont(large);
    }
    void TearDown() override
    {
        closeEveryWindow();
        QApplication::setFont(m_usual);
    }

    QFont m_usual;
};

TEST_F(LargeFont, EveryToolbarCaptionShowsWhole)
{
    TestQuavero app;
    MainWindow& main = showMainWindow(app);
    NSToolbarMain* toolbar = main.MainToolbar();
    ASSERT_NE(toolbar, nullptr);
    QStringList captions;
    for (QLabel* label : toolbar->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(toolbar) || label->text().isEmpty())
            continue;
        captions << label->text();
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->contentsRect().width(), needed) << label->text().toStdString();
        EXPECT_TRUE(toolbar->rect().contains(label->mapTo(toolbar, label->rect().topLeft())))
            << label->text().toStdString();
        EXPECT_TRUE(toolbar->rect().contains(label->mapTo(toolbar, label->rect().bottomRight())))
            << label->text().toStdString();
    }
    EXPECT_TRUE(captions.contains("Add")) << captions.join(", ").toStdString();
    EXPECT_TRUE(captions.contains("Remove All")) << captions.join(", ").toStdString();
    EXPECT_GE(captions.size(), 7) << captions.join(", ").toStdString();
}

// Every page of the codec panel shows its texts whole at the large font.
TEST_F(LargeFont, EveryCodecPageShowsItsTextsWhole)
{
    TestQuavero app;
    MainWindow& main = showMainWindow(app);
    QStackedWidget* panel = main.CodecPanel();
    for (int page = 0; page < panel->count(); ++page) {
        panel->setCurrentIndex(page);
        QApplication::processEvents();
        const std::string what = "codec page " + std::to_string(page);
        expectTextsWhole(panel->currentWidget(), what.c_str());
    }
    panel->setCurrentIndex(0);
}

TEST_P(LargeFont, EveryTextShowsWhole)
{
    TestQuavero app;
    showMainWindow(app);
    QSharedPointer<SparkPlug> checker;
    QWidget* w = GetParam().open(app, checker);
    ASSERT_NE(w, nullptr) << GetParam().name;
    expectFramedWithinScreen(w, GetParam().name, GetParam().controls);
    expectTextsWhole(w, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Windows, LargeFont, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return TestSupport::caseName(info.param.name); });
