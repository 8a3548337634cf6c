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
#include <QScrollArea>
#include <QScrollBar>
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
    // The content is no wider than the window shows it: nothing at its right edge (a row's codec menu and status
    // dot, the middle of the file count) lies beyond the window.
    const QScrollArea* content = main.contentScroll();
    EXPECT_LE(content->widget()->width(), content->viewport()->width())
        << "content " << describe(content->widget()->geometry()) << " in " << describe(content->viewport()->geometry());
    EXPECT_FALSE(content->horizontalScrollBar()->isVisible());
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

namespace {

// A control's place in its window's own area, as a user sees it at the usual font.
struct Place {
    const char* control;
    int index; // among the controls of that name (the CD entry chooser's rows), else 0
    QRect place;
};

// A window at the usual font: its size and its controls' places.
struct Specified {
    const char* name;
    QSize size;
    QList<Place> places;
    std::function<QWidget*(TestQuavero& app, QSharedPointer<SparkPlug>& checker)> open;
};

void PrintTo(const Specified& s, std::ostream* os) { *os << s.name; }

QWidget* openMetadataSheet(TestQuavero& app, QSharedPointer<SparkPlug>& checker)
{
    return kWindows[3].open(app, checker);
}

QWidget* chooseAmong(TestQuavero& app, int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("Artist %1 / Album %1").arg(i);
    sheetSelectingCD::chooseAmong(&app.window(), titles, {});
    return sheetSelectingCD::existing();
}

QWidget* progressIn(TestQuavero& app, QSharedPointer<SparkPlug>& checker, int mode)
{
    checker = offeredUpdate(app);
    SparkPlugProgress::instance()->ShowWithMode(mode, checker);
    return SparkPlugProgress::current();
}

const QList<Place> kProgressPlaces = {
    {"cvApplicationIcon", 0, {21, 14, 64, 64}},
    {"lblSubtitle", 0, {108, 14, 256, 20}},
    {"pbProgress", 0, {108, 39, 256, 20}},
    {"lblStatus", 0, {108, 67, 161, 20}},
};

const Specified kSpecified[] = {
    {"MetadataSheet",
     {460, 544},
     {
         {"sheetmetadataCover", 0, {130, 14, 128, 128}},
         {"PushButton1", 0, {343, 503, 88, 21}},
         {"sheetmetadataArtist", 0, {130, 151, 301, 23}},
         {"sheetmetadataAlbum", 0, {130, 180, 301, 23}},
         {"sheetmetadataTitle", 0, {130, 210, 301, 23}},
         {"sheetmetadataYear", 0, {130, 329, 301, 23}},
         {"ArtistLabel", 0, {16, 152, 102, 22}},
         {"AlbumLabel", 0, {14, 179, 104, 22}},
         {"TitleLabel", 0, {14, 209, 104, 22}},
         {"YearLabel", 0, {14, 327, 104, 22}},
         {"GenreLabel", 0, {14, 356, 104, 22}},
         {"MetaCoverButton", 0, {270, 65, 161, 21}},
         {"sheetmetadataNumber", 0, {130, 299, 40, 23}},
         {"sheetmetadataNumberTotal", 0, {200, 299, 40, 23}},
         {"TracknumberLabel", 0, {16, 297, 104, 22}},
         {"OfLabel", 0, {169, 299, 26, 22}},
         {"PushButton3", 0, {236, 503, 88, 21}},
         {"sheetmetadataComposer", 0, {130, 270, 301, 23}},
         {"sheetmetadataComments", 0, {130, 421, 301, 64}},
         {"sheetmetadataAlbumPerformer", 0, {130, 240, 301, 23}},
         {"AlbumPerformerLabel", 0, {0, 239, 118, 22}},
         {"ComposerLabel", 0, {14, 270, 104, 22}},
         {"CommentLabel", 0, {16, 419, 102, 22}},
         {"CoverLabel", 0, {14, 67, 104, 22}},
         {"MetaCoverButton1", 0, {270, 87, 161, 21}},
         {"sheetmetadataCopyright", 0, {130, 389, 301, 23}},
         {"CopyrightLabel", 0, {14, 388, 104, 22}},
         {"sheetmetadataGenre", 0, {130, 360, 299, 19}},
         {"pushbuttonnext", 0, {130, 503, 88, 20}},
         {"pushbuttonPrev", 0, {24, 503, 88, 20}},
         {"ProgressWheel1", 0, {342, 120, 16, 16}},
     },
     openMetadataSheet},
    {"ChooseCDEntryTwo",
     {485, 179},
     {
         {"RadioButton1", 0, {45, 69, 420, 18}},
         {"RadioButton1", 1, {45, 99, 420, 18}},
         {"Label1", 0, {17, 25, 383, 37}},
         {"PushButton1", 0, {359, 139, 95, 20}},
         {"PushButton2", 0, {245, 139, 95, 20}},
     },
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) { return chooseAmong(app, 2); }},
    {"ChooseCDEntryTen",
     {485, 419},
     {
         {"RadioButton1", 0, {45, 69, 420, 18}},
         {"RadioButton1", 4, {45, 189, 420, 18}},
         {"RadioButton1", 5, {45, 220, 420, 18}},
         {"RadioButton1", 8, {45, 310, 420, 18}},
         {"RadioButton1", 9, {45, 341, 420, 18}},
         {"Label1", 0, {17, 25, 383, 37}},
         {"PushButton1", 0, {359, 379, 95, 20}},
         {"PushButton2", 0, {245, 379, 95, 20}},
     },
     [](TestQuavero& app, QSharedPointer<SparkPlug>&) { return chooseAmong(app, 10); }},
    {"SoftwareUpdate",
     {586, 369},
     {
         {"cvApplicationIcon", 0, {21, 20, 64, 64}},
         {"lblSubtitle", 0, {108, 14, 457, 20}},
         {"lblDescription", 0, {108, 40, 457, 29}},
         {"lblReleasenotes", 0, {108, 80, 457, 17}},
         {"hvReleasenotes", 0, {109, 102, 456, 210}},
         {"sepLeft", 0, {108, 102, 1, 210}},
         {"sepBottom", 0, {108, 312, 458, 1}},
         {"sepRight", 0, {565, 102, 1, 210}},
         {"sepTop", 0, {108, 101, 458, 1}},
         {"pbInstallUpdate", 0, {439, 329, 127, 20}},
         {"pbRemindMeLater", 0, {281, 329, 146, 20}},
         {"pbSkipThisVersion", 0, {108, 329, 146, 20}},
     },
     [](TestQuavero& app, QSharedPointer<SparkPlug>& checker) { return kWindows[6].open(app, checker); }},
    {"UpdateProgressChecking",
     {384, 107},
     kProgressPlaces + QList<Place>{{"pbCancel", 0, {281, 67, 83, 20}}},
     [](TestQuavero& app, QSharedPointer<SparkPlug>& checker) {
         return progressIn(app, checker, SparkPlug::UpdaterModeChecking);
     }},
    {"UpdateProgressReady",
     {384, 107},
     kProgressPlaces + QList<Place>{{"pbCancel", 0, {214, 67, 150, 20}}},
     [](TestQuavero& app, QSharedPointer<SparkPlug>& checker) {
         return progressIn(app, checker, SparkPlug::UpdaterModeReady);
     }},
};

// The control of a place, found by its name (and index) among the window's controls.
QWidget* controlAt(QWidget* window, const Place& p)
{
    int seen = 0;
    for (QWidget* w : window->findChildren<QWidget*>(QString::fromLatin1(p.control))) {
        if (w->property("index").isValid() ? w->property("index").toInt() == p.index : seen++ == p.index)
            return w;
    }
    return nullptr;
}

QRect inWindow(QWidget* window, const QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// Opens each window at a font of `points` (the usual font at 0).
class WindowGeometry : public ::testing::TestWithParam<Specified> {
protected:
    void TearDown() override
    {
        closeEveryWindow();
        QApplication::setFont(m_usual);
    }

    QWidget* open(double points)
    {
        if (points > 0) {
            QFont font = m_usual;
            font.setPointSizeF(points);
            QApplication::setFont(font);
        }
        showMainWindow(app);
        QWidget* w = GetParam().open(app, m_checker);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 5000)) << GetParam().name;
        }
        return w;
    }

    QFont m_usual = QApplication::font();
    TestQuavero app;
    QSharedPointer<SparkPlug> m_checker;
};

} // namespace

// At the usual font each window has its size, and each control its place.
TEST_P(WindowGeometry, AtTheUsualFontEachControlHasItsPlace)
{
    QWidget* w = open(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), GetParam().size) << describe(w->geometry());
    for (const Place& p : GetParam().places) {
        QWidget* control = controlAt(w, p);
        ASSERT_NE(control, nullptr) << p.control << " " << p.index;
        EXPECT_EQ(inWindow(w, control), p.place)
            << p.control << " " << p.index << " at " << describe(inWindow(w, control));
    }
    expectTextsWhole(w, GetParam().name);
}

// At 16 and at 20 points each window grows from its size and each control from its place: none is smaller than at
// the usual font, controls apart stay apart, and every text shows whole.
TEST_P(WindowGeometry, AtLargerFontsTheWindowGrowsAndEveryTextShowsWhole)
{
    for (const double points : {16.0, 20.0}) {
        SCOPED_TRACE(std::to_string(int(points)) + " pt");
        QWidget* w = open(points);
        ASSERT_NE(w, nullptr);
        const QSize usual = GetParam().size;
        EXPECT_GE(w->width(), usual.width());
        EXPECT_GT(w->height(), usual.height());
        EXPECT_GE(w->minimumWidth(), usual.width());
        EXPECT_GE(w->minimumHeight(), usual.height());
        // It opens at the size its controls need, no larger.
        EXPECT_EQ(w->size(), w->minimumSize());
        QList<QPair<const Place*, QRect>> shown;
        for (const Place& p : GetParam().places) {
            QWidget* control = controlAt(w, p);
            ASSERT_NE(control, nullptr) << p.control << " " << p.index;
            const QRect r = inWindow(w, control);
            EXPECT_GE(r.width(), p.place.width()) << p.control << " " << p.index;
            EXPECT_GE(r.height(), p.place.height()) << p.control << " " << p.index;
            EXPECT_TRUE(w->rect().contains(r)) << p.control << " " << p.index << " at " << describe(r);
            if (control->isVisibleTo(w))
                shown << qMakePair(&p, r);
        }
        for (const auto& [a, ra] : shown)
            for (const auto& [b, rb] : shown)
                if (a != b && !a->place.intersects(b->place)) {
                    EXPECT_FALSE(ra.intersects(rb)) << a->control << " " << a->index << " and " << b->control << " "
                                                    << b->index << " at " << describe(ra) << ", " << describe(rb);
                }
        expectTextsWhole(w, GetParam().name);
        closeEveryWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowGeometry, ::testing::ValuesIn(kSpecified),
                         [](const auto& info) { return TestSupport::caseName(info.param.name); });
