// What the keyboard reaches, by real key presses only: Tab to a control, Space or the menu keys to use it, the
// arrow keys and Return in the menus it opens.
#include <QAbstractButton>
#include <QScrollBar>
#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/Translations.h"
#include "app/globalProperties.h"
#include "codecs/ui/CodecPanel.h"
#include "codecs/ui/CodecPanelSlide.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "queue/QueueModel.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/SettingsWindows.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"
#include "ui/KeyboardMenus.h"
#include "ui/TestQuavero.h"

namespace {

// Presses Tab in window until target has the keyboard; false when a round of the window's controls did not
// reach it.
bool tabTo(QWidget* window, QWidget* target)
{
    for (int i = 0; i < 400; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == target)
            return true;
        QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

class KeyboardReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            QueueRow r = QueueRow::blank();
            r[colFileName] = QStringLiteral("song%1.flac").arg(i);
            r[colSourceCodec] = QStringLiteral("FLAC");
            r[colDefaultCodec] = QStringLiteral("MP3");
            queue.appendRow(r);
        }
        window.CoverPanel()->setCurrentIndex(MainWindow::PageListIndex);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        Prefwindow::instance()->hide();
        EXPECT_TRUE(QTest::qWaitFor([] { return !globalProperties::busyAnimating; }, 3000));
    }

    TestQuavero app;
    MainWindow& window = app.window();
    QueueModel& queue = app.services().queue;
};

} // namespace

// The Preferences' Metadata page: Tab reaches the page button, Space shows the page, Tab goes on into it.
TEST_F(KeyboardReach, ThePreferencesMetadataPage)
{
    ASSERT_TRUE(SettingsWindows::showPreferences(&window));
    Prefwindow* prefs = Prefwindow::instance();
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    QWidget* metadataButton = prefs->Toolbar11()->widgetForAction(prefs->Toolbar11()->MetadataMenu);
    ASSERT_NE(metadataButton, nullptr);
    ASSERT_TRUE(tabTo(prefs, metadataButton));
    QSignalSpy shown(prefs, &Prefwindow::pageShown);
    QTest::keyClick(metadataButton, Qt::Key_Space);
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(prefs->PagePanel1()->currentIndex(), Prefwindow::MetadataPage);
    EXPECT_TRUE(tabTo(prefs, prefs->PrefIgnoreMetadata()));
    // And back to General.
    QWidget* generalButton = prefs->Toolbar11()->widgetForAction(prefs->Toolbar11()->GeneralMenu);
    ASSERT_TRUE(tabTo(prefs, generalButton));
    QTest::keyClick(generalButton, Qt::Key_Space);
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(prefs->PagePanel1()->currentIndex(), Prefwindow::GeneralPage);
}

// The bottom bar's menu: Tab reaches its button, Space opens the menu, the arrows and Return choose.
TEST_F(KeyboardReach, TheBottomBarsMenu)
{
    WindowCanvas* gear = window.ToolbarButtonUtils();
    window.ListboxCanvas()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabTo(&window, gear));
    queue.setCell(2, colConverted, QStringLiteral("1"));

    const auto checks = [&] {
        QList<bool> out;
        for (int i = 0; i < queue.count(); ++i)
            out << queue.row(i).isChecked();
        return out;
    };
    QStringList shown;
    KeyboardMenus::answerNextMenu(Translations::_menuUncheckAll(), &shown);
    QTest::keyClick(gear, Qt::Key_Space);
    EXPECT_EQ(checks(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(shown.contains(Translations::_menuCheckAll()));
    EXPECT_TRUE(shown.contains(Translations::_menuRemoveAllConverted()));

    KeyboardMenus::answerNextMenu(Translations::_menuCheckAll());
    QTest::keyClick(gear, Qt::Key_Return);
    EXPECT_EQ(checks(), (QList<bool>{true, true, true}));

    KeyboardMenus::answerNextMenu(Translations::_menuRemoveAllConverted());
    QTest::keyClick(gear, Qt::Key_Down);
    EXPECT_EQ(queue.count(), 2);
}

// A row's codec: the menu key, or Shift+F10, on the row the keyboard is on opens its codec menu there, with the
// row's codec marked; the choice becomes the row's.
TEST_F(KeyboardReach, ARowsCodecOverride)
{
    ListboxCanvas* list = window.ListboxCanvas();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 1);

    QStringList shown;
    KeyboardMenus::answerNextMenu(QStringLiteral("OGG"), &shown);
    QTest::keyClick(list, Qt::Key_Menu);
    EXPECT_EQ(queue.row(1)[colCodecOverride], "OGG");
    EXPECT_EQ(queue.row(0)[colCodecOverride], "");
    EXPECT_EQ(shown.value(0), "*Default");

    KeyboardMenus::answerNextMenu(QStringLiteral("Default"), &shown);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(queue.row(1)[colCodecOverride], "");
    EXPECT_TRUE(shown.contains("*OGG"));
}

// The codec panel: Tab reaches the button that shows and hides it, Space hides it and shows it again.
TEST_F(KeyboardReach, ShowingAndHidingTheCodecPanel)
{
    QAbstractButton* sider = window.buttonSider();
    window.ListboxCanvas()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabTo(&window, sider));
    ASSERT_FALSE(window.codecPanelSlide()->isPanelHidden());
    QTest::keyClick(sider, Qt::Key_Space);
    EXPECT_TRUE(window.codecPanelSlide()->isPanelHidden());
    EXPECT_FALSE(globalProperties::showCodecPanel);
    // A toggle waits for the slide before it. The panel out of the window takes no keyboard focus there.
    ASSERT_TRUE(QTest::qWaitFor([] { return !globalProperties::busyAnimating; }, 3000));
    EXPECT_FALSE(window.CodecPanel()->isVisible());
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_FALSE(window.CodecPanel()->isAncestorOf(QApplication::focusWidget()));
    }
    ASSERT_TRUE(tabTo(&window, sider));
    QTest::keyClick(sider, Qt::Key_Space);
    EXPECT_FALSE(window.codecPanelSlide()->isPanelHidden());
    EXPECT_TRUE(globalProperties::showCodecPanel);
    EXPECT_TRUE(window.CodecPanel()->isVisible());
}

// Tab goes round the window in reading order: the toolbar from left to right, the codec panel, the queue's view, then
// the bottom bar from left to right (the codec panel's toggle, Selection Actions, Cover Size); Shift+Tab goes back
// the same way. The cover grid's scroll bar is no stop, on the grid's page or off it, and the toolbar's switch to
// the grid takes the keyboard from the list to the grid.
TEST_F(KeyboardReach, TabFollowsTheWindowsReadingOrder)
{
    for (int i = 0; i < 40; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QStringLiteral("more%1.flac").arg(i);
        queue.appendRow(r);
    }
    for (const int page : {int(MainWindow::PageListIndex), int(MainWindow::PageGridIndex)}) {
        window.CoverPanel()->setCurrentIndex(page);
        QApplication::processEvents();
        QWidget* view = page == MainWindow::PageListIndex ? static_cast<QWidget*>(window.ListboxCanvas())
                                                          : static_cast<QWidget*>(window.MyCanvas());
        if (page == MainWindow::PageGridIndex) {
            ASSERT_TRUE(window.MyScrollBar()->isVisible()) << "the grid has more rows than its page";
        }
        QWidget* start = window.MainToolbar()->BtAdd();
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> round{start};
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
            round << QApplication::focusWidget();
        }
        ASSERT_EQ(QApplication::focusWidget(), start) << page;
        EXPECT_FALSE(round.contains(window.MyScrollBar())) << page;
        // From Add on: the rest of the toolbar, the panel, the view, the bottom bar, then the toolbar's first part.
        enum Part { Toolbar, Codecs, Queue, BottomBar };
        const auto partOf = [&](QWidget* w) {
            return window.MainToolbar()->isAncestorOf(w)  ? Toolbar
                   : window.CodecPanel()->isAncestorOf(w) ? Codecs
                   : window.CoverPanel()->isAncestorOf(w) ? Queue
                                                          : BottomBar;
        };
        QList<Part> parts;
        for (QWidget* w : std::as_const(round))
            if (parts.isEmpty() || parts.last() != partOf(w))
                parts << partOf(w);
        EXPECT_EQ(parts, (QList<Part>{Toolbar, Codecs, Queue, BottomBar, Toolbar})) << page;
        const auto x = [&](QWidget* w) { return w->mapTo(&window, QPoint()).x(); };
        QList<QWidget*> queueStops, bottom;
        for (QWidget* w : std::as_const(round)) {
            if (partOf(w) == Queue)
                queueStops << w;
            if (partOf(w) == BottomBar)
                bottom << w;
        }
        EXPECT_EQ(queueStops, QList<QWidget*>{view}) << page;
        EXPECT_EQ(bottom, (QList<QWidget*>{window.buttonSider(), window.ToolbarButtonUtils(), window.ZoomSlider()}))
            << page;
        int toolbarLeft = -1;
        for (QWidget* w : std::as_const(round)) {
            if (partOf(w) != Toolbar || w == start)
                continue;
            if (toolbarLeft >= 0 && x(w) < toolbarLeft)
                break; // round the corner: the toolbar's first part, left of Add
            EXPECT_GE(x(w), toolbarLeft) << page;
            toolbarLeft = x(w);
        }
        // Shift+Tab: the same round backwards.
        QList<QWidget*> back{start};
        for (int i = 1; i < round.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back << QApplication::focusWidget();
        }
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, round) << page;
    }

    // The toolbar's switch: the keyboard in the list goes to the grid, not to the grid's scroll bar.
    window.CoverPanel()->setCurrentIndex(MainWindow::PageListIndex);
    window.ListboxCanvas()->setFocus(Qt::TabFocusReason);
    QToolButton* toGrid = window.MainToolbar()->BtDisplay()->segmentButton(1);
    QTest::mouseClick(toGrid, Qt::LeftButton, {}, toGrid->rect().center());
    EXPECT_EQ(window.CoverPanel()->currentIndex(), MainWindow::PageGridIndex);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window.MyCanvas()));
}
