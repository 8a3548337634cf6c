/*
 * Drives the main window's menu bar and its commands inside a test application and checks the
 * outcome on the queue, the import timer, the preferences window, the metadata sheet and the log
 * of scripted dialogs. Commands are reached either by calling the application's action handlers,
 * whose bool results tell whether they acted, or by triggering the menu's QAction. Turning the
 * scheduler's converting flag on stands for a running batch. A test takes fresh dialogs before the
 * steps whose questions and messages it counts, and the fixture clears shared state before and
 * after each test.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>

#include "TestServices.h"
#include "app/globalProperties.h"
#include "mainwindow/ui/MainMenu.h"
#include "ui/TestQuavero.h"
#include "shell/Quavero.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/WindowTimer.h"
#include "metadata/ui/sheetMetaData.h"
#include "platform/Dialogs.h"
#include "settings/ui/Prefwindow.h"
#include "updater/ui/SparkPlugDialog.h"
#include "updater/ui/SparkPlugProgress.h"

namespace {

namespace gp = globalProperties;

// Takes the actions the menu holds, in order, by object name. Separators all become "-", so an
// expected list shows where the groups split without depending on separator names.
QStringList visibleItems(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// GoogleTest builds a new fixture object for each test, but the preferences window and the
// metadata sheet are found through process-wide lookups, so they could carry over from one test to
// the next. Hence the reset on both sides of a test.
class MenuTest : public ::testing::Test {
protected:
    TestQuavero app;

    void SetUp() override { reset(); }
    // Runs even when a failed ASSERT has left the test body early, so tests may end with the
    // converting flag on or a sheet still open.
    void TearDown() override
    {
        reset();
        // A check for updates a test started ends with the test: its windows close and go.
        SparkPlugDialog::closeIfOpen();
        SparkPlugProgress::closeIfOpen();
        // Objects given to deleteLater() wait for a DeferredDelete event, which a plain
        // processEvents() call does not deliver here. Sending those events now destroys them
        // before the next test looks at the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void reset()
    {
        app.services().scheduler.setConverting(false);
        app.services().queue.clear();
        // ToolsImportCD starts this timer, and the refusal test relies on finding it inactive.
        app.window().startCDProcessTimer()->setMode(WindowTimer::ModeOff);
        Prefwindow::instance()->hide();
        closeSheet();
    }
    // No test keeps a pointer to the sheet, so it is found by object name among the top-level
    // widgets. With none open this does nothing. The list is a copy, so closing a widget does not
    // disturb the loop.
    static void closeSheet()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "sheetMetaData")
                w->close();
    }
    // The visibility check matters: a closed sheet can still exist as a widget, and must not count
    // as shown.
    static bool sheetShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "sheetMetaData" && w->isVisible())
                return true;
        return false;
    }
    // Appends blank rows and selects the first ones: selectRows(3, 2) selects rows 0 and 1 and
    // leaves row 2. The indexes start at 0, so the queue must be empty beforehand, which reset()
    // sees to, and selected must not exceed rows.
    void selectRows(int rows, int selected)
    {
        QueueModel& q = app.services().queue;
        for (int i = 0; i < rows; ++i)
            q.appendRow(QueueRow::blank());
        for (int i = 0; i < selected; ++i)
            q.setSelected(i, true);
    }
};

} // namespace

TEST_F(MenuTest, MenuBarItemsTextsAndShortcuts)
{
    MainWindow* w = &app.window();
    MainMenu* bar = app.window().mainMenu();
    EXPECT_EQ(w->menuBar(), bar);

    // One expected menu entry. An empty shortcut means the action must have none, since an empty
    // string gives an empty QKeySequence.
    struct Item {
        const char* name;
        const char* text;
        const char* shortcut;
    };
    const Item items[] = {
        {"FileMenu", "&File", ""},
        {"FileQuit", "&Quit", "Ctrl+Q"},
        {"About", "About Quavero", ""},
        {"CheckUpdate", "Check For Update..", ""},
        {"Preferences", "Preferences", "Ctrl+,"},
        {"FileAdd", "Add", "Ctrl+O"},
        {"EditMenu", "&Edit", ""},
        {"EditUno", "&Undo", "Ctrl+Z"},
        {"EditCut", "Cu&t", "Ctrl+X"},
        {"EditCopy", "&Copy", "Ctrl+C"},
        {"EditPaste", "&Paste", "Ctrl+V"},
        {"EditDelete", "&Delete", ""},
        {"EditSelectAll", "Select &All", "Ctrl+A"},
        {"ToolsMenu", "&Tools", ""},
        {"ToolsImportCD", "Import CD", "Ctrl+I"},
        {"ToolsEditMetadata", "Edit Metadata", "Ctrl+M"},
    };
    for (const Item& i : items) {
        QAction* a = bar->item(QString::fromLatin1(i.name));
        // Ends the test on a missing item, because the next lines dereference the pointer.
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(i.text)) << i.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut))) << i.name;
    }
    for (const char* sep : {"UntitledSeparator", "UntitledSeparator0", "UntitledSeparator1", "UntitledItem1"}) {
        ASSERT_NE(bar->item(QString::fromLatin1(sep)), nullptr) << sep;
        EXPECT_TRUE(bar->item(QString::fromLatin1(sep))->isSeparator()) << sep;
        // A text on a separator is drawn as a caption ("-") by some styles.
        EXPECT_TRUE(bar->item(QString::fromLatin1(sep))->text().isEmpty()) << sep;
    }

    // The menus in order, and what each shows.
    QStringList menus;
    for (QAction* a : bar->actions())
        menus << a->objectName();
    EXPECT_EQ(menus, (QStringList{"FileMenu", "EditMenu", "ToolsMenu"}));
    // The three lists hold four separators together, two in File and one each in Edit and Tools,
    // as many as were looked up by name above.
    EXPECT_EQ(visibleItems(bar->item("FileMenu")->menu()),
              (QStringList{"FileAdd", "Preferences", "-", "CheckUpdate", "-", "About", "FileQuit"}));
    EXPECT_EQ(visibleItems(bar->item("EditMenu")->menu()),
              (QStringList{"EditUno", "-", "EditCut", "EditCopy", "EditPaste", "EditDelete", "EditSelectAll"}));
    EXPECT_EQ(visibleItems(bar->item("ToolsMenu")->menu()), (QStringList{"ToolsImportCD", "-", "ToolsEditMetadata"}));

    // The window's handles on the same items.
    EXPECT_EQ(w->ToolsEditMetadata(), bar->item("ToolsEditMetadata"));
    EXPECT_EQ(w->FileQuit(), bar->item("FileQuit"));
    EXPECT_EQ(w->Preferences(), bar->item("Preferences"));
    EXPECT_EQ(w->UntitledSeparator0(), bar->item("UntitledSeparator0"));
}

TEST_F(MenuTest, CommandsRefuseWhileABatchRuns)
{
    // With exactly one row selected the metadata sheet would open at once, so its absence below
    // comes from the batch and not from an empty selection.
    selectRows(2, 1);
    ScriptedDialogs& dialogs = app.freshDialogs();
    app.services().scheduler.setConverting(true);

    EXPECT_FALSE(app._Preferences_Action());
    EXPECT_FALSE(Prefwindow::instance()->isVisible());
    EXPECT_FALSE(app._FileAdd_Action());
    EXPECT_FALSE(app._ToolsImportCD_Action());
    EXPECT_FALSE(app.window().startCDProcessTimer()->isActive());
    EXPECT_FALSE(app._ToolsEditMetadata_Action());
    EXPECT_FALSE(sheetShown());
    EXPECT_TRUE(dialogs.log.isEmpty()); // refused without a word, no open dialog either

    // About and Check for update still act. The About box is shown through the dialogs and waits for nobody.
    app._About_Action();
    // Must be an ASSERT, as constLast() needs a log that is not empty.
    ASSERT_EQ(dialogs.countOf(Dialogs::About), 1);
    EXPECT_EQ(dialogs.log.constLast().text, QStringLiteral("About Quavero"));
    EXPECT_TRUE(dialogs.log.constLast().informative.contains(QStringLiteral("LGPL")));
    EXPECT_TRUE(app._CheckUpdate_Action());
}

// The preferences open centred on the main window, wherever it stands, each time they are opened anew.
TEST_F(MenuTest, PreferencesOpenCentredOnTheMainWindow)
{
    MainWindow* w = MainWindow::instance();
    w->show();
    // Two positions, so that a preferences window that merely keeps its first place fails on the
    // second round.
    for (const QPoint at : {QPoint(40, 30), QPoint(300, 180)}) {
        w->move(at);
        // Lets the move take effect before the frame geometry is used for centring.
        QApplication::processEvents();
        // Triggering a disabled action does nothing, so this separates a disabled item from a
        // window that fails to open.
        ASSERT_TRUE(w->Preferences()->isEnabled());
        w->Preferences()->trigger();
        Prefwindow* p = Prefwindow::instance();
        ASSERT_TRUE(p->isVisible());
        QApplication::processEvents();
        // QRect::center() halves whole numbers: a width of 100 starting at 0 gives 49, a width of
        // 101 gives 50. Two windows centred on each other can therefore differ slightly, hence the
        // tolerance of 2 on each axis.
        const QPoint off = p->frameGeometry().center() - w->frameGeometry().center();
        // Within the rounding of two centres.
        EXPECT_TRUE(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2)
            << at.x() << "," << at.y() << ": off by " << off.x() << "," << off.y();
        // Closing makes the next round a new opening, which is when the position has to be worked
        // out again.
        p->close();
        ASSERT_FALSE(p->isVisible());
    }
}

// The preferences open over the application's own window, also while another window exists.
TEST_F(MenuTest, PreferencesOpenCentredOnTheApplicationsOwnWindow)
{
    MainWindow& w = app.window();
    w.show();
    w.move(40, 30);
    // Declared before the window built from it: locals are destroyed in reverse order, so the
    // window goes first.
    TestServices otherServices;
    MainWindow other(otherServices.refs());
    other.show();
    // The two windows stand 360 and 270 pixels apart, far beyond the tolerance, so centring on the
    // wrong one cannot pass unless their sizes happen to make up for it.
    other.move(400, 300);
    QApplication::processEvents();
    ASSERT_TRUE(app._Preferences_Action());
    Prefwindow* p = Prefwindow::instance();
    ASSERT_TRUE(p->isVisible());
    QApplication::processEvents();
    const QPoint off = p->frameGeometry().center() - w.frameGeometry().center();
    EXPECT_TRUE(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2) << "off by " << off.x() << "," << off.y();
    p->close();
    other.hide();
}

// The counterpart of the refusal test: the same commands with the converting flag off.
TEST_F(MenuTest, CommandsActWithoutABatch)
{
    ScriptedDialogs& dialogs = app.freshDialogs();
    EXPECT_TRUE(app._Preferences_Action());
    EXPECT_TRUE(Prefwindow::instance()->isVisible());

    EXPECT_TRUE(app._FileAdd_Action());
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 1);

    EXPECT_TRUE(app._ToolsImportCD_Action());
    WindowTimer* t = app.window().startCDProcessTimer();
    // No events are processed between the command and this check, so the single-shot timer is
    // still pending.
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->mode(), WindowTimer::ModeSingle);
    EXPECT_TRUE(t->isSingleShot());
}

TEST_F(MenuTest, EditMetadataWithNothingSelectedSaysSo)
{
    // Rows exist but none is selected, so the message answers the empty selection and not an empty
    // queue.
    selectRows(3, 0);
    ScriptedDialogs& dialogs = app.freshDialogs();
    EXPECT_FALSE(app._ToolsEditMetadata_Action());
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].kind, Dialogs::Message);
    EXPECT_EQ(dialogs.log[0].text, "Please select at least one file.");
    EXPECT_FALSE(sheetShown());
}

TEST_F(MenuTest, EditMetadataForOneRowOpensTheSheetAtOnce)
{
    selectRows(3, 1);
    ScriptedDialogs& dialogs = app.freshDialogs();
    // Set as if left over from earlier editing. Opening the sheet must clear this global flag.
    gp::coverartIsChanged = true;
    EXPECT_TRUE(app._ToolsEditMetadata_Action());
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_TRUE(sheetShown());
    EXPECT_FALSE(gp::coverartIsChanged);
}

TEST_F(MenuTest, EditMetadataForSeveralRowsAsksFirst)
{
    // Two selected rows are the smallest selection that leads to the question. The refused cases
    // come first, because once the sheet is open sheetShown() could no longer prove a refusal.
    selectRows(3, 2);
    {
        ScriptedDialogs& dialogs = app.freshDialogs();
        // Answers are indexes into the request's buttons, {"OK", "Cancel"}, so 0 is OK and 1 is
        // Cancel.
        dialogs.askAnswers = {1}; // Cancel
        EXPECT_FALSE(app._ToolsEditMetadata_Action());
        ASSERT_EQ(dialogs.log.size(), 1);
        EXPECT_EQ(dialogs.log[0].kind, Dialogs::Ask);
        EXPECT_EQ(dialogs.log[0].text, "You selected more then one item.");
        EXPECT_EQ(dialogs.log[0].informative, "Are you sure you want to edit metadata for multiple items?");
        EXPECT_EQ(dialogs.log[0].buttons, (QStringList{"OK", "Cancel"}));
        EXPECT_EQ(dialogs.log[0].icon, Dialogs::Caution);
        EXPECT_FALSE(sheetShown());
    }
    {
        ScriptedDialogs& dialogs = app.freshDialogs();
        dialogs.askAnswers = {ScriptedDialogs::Escape}; // closing the question is a cancel too
        EXPECT_FALSE(app._ToolsEditMetadata_Action());
        EXPECT_FALSE(sheetShown());
    }
    {
        ScriptedDialogs& dialogs = app.freshDialogs();
        dialogs.askAnswers = {0}; // OK
        EXPECT_TRUE(app._ToolsEditMetadata_Action());
        EXPECT_TRUE(sheetShown());
    }
}

TEST_F(MenuTest, MenuItemsReachTheApplicationsHandlers)
{
    ScriptedDialogs& dialogs = app.freshDialogs();
    app.window().mainMenu()->item("FileAdd")->trigger();
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 1);
    app.services().scheduler.setConverting(true);
    app.window().mainMenu()->item("FileAdd")->trigger();
    // The count stays at 1: the menu item goes through the same batch check as the handler called
    // directly.
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 1);
}

TEST_F(MenuTest, EditSelectAllAndDeleteActOnTheQueueOutsideTextFields)
{
    MainWindow* w = &app.window();
    QueueModel& q = app.services().queue;
    MainMenu* bar = app.window().mainMenu();
    ScriptedDialogs& dialogs = app.freshDialogs();
    for (int i = 0; i < 4; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QString("f%1.flac").arg(i);
        // Only row 1, "f1.flac", is playing, so the list and the grid can be told apart by what
        // Delete does with it.
        r[colPlaying] = i == 1 ? "1" : "0";
        q.appendRow(r);
    }
    w->show();
    // The edit commands depend on which widget has the focus, and focus needs an active window.
    QApplication::setActiveWindow(w);

    // The list: Select All takes every row, Delete keeps the playing one.
    w->CoverPanel()->setCurrentIndex(MainWindow::PageListIndex);
    w->ListboxCanvas()->setFocus();
    bar->item("EditSelectAll")->trigger();
    EXPECT_EQ(q.selectedCount(), 4);
    EXPECT_EQ(w->filecountLabel()->text(), "4 Files (4 selected)");
    bar->item("EditDelete")->trigger();
    // Three of the four rows go, and one message is logged for the playing row that stayed.
    ASSERT_EQ(q.count(), 1);
    EXPECT_EQ(q.cell(0, colFileName), "f1.flac");
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 1);

    // The grid: a playing row among the selection keeps it all.
    q.appendRow(QueueRow::blank());
    w->CoverPanel()->setCurrentIndex(MainWindow::PageGridIndex);
    bar->item("EditSelectAll")->trigger();
    bar->item("EditDelete")->trigger();
    EXPECT_EQ(q.count(), 2);
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 2);

    // A text field with the focus gets the commands itself.
    q.clearSelection();
    QLineEdit field("some text");
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    // Without the focus on the field, the commands below would go to the queue and the later
    // checks would mislead.
    ASSERT_EQ(QApplication::focusWidget(), &field);
    bar->item("EditSelectAll")->trigger();
    EXPECT_EQ(field.selectedText(), "some text");
    EXPECT_EQ(q.selectedCount(), 0);
    bar->item("EditDelete")->trigger();
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(q.count(), 2);

    // Neither acts on the queue during a batch.
    QApplication::setActiveWindow(w);
    w->ListboxCanvas()->setFocus();
    app.services().scheduler.setConverting(true);
    bar->item("EditSelectAll")->trigger();
    EXPECT_EQ(q.selectedCount(), 0);
    // Selects through the model, since the menu command is refused, to give Delete something to
    // remove.
    q.selectAll();
    // Back to the list page, because the grid would keep both rows even without a batch. On the
    // list, an accepted Delete would drop the blank row and leave 1.
    w->CoverPanel()->setCurrentIndex(MainWindow::PageListIndex);
    bar->item("EditDelete")->trigger();
    EXPECT_EQ(q.count(), 2);
    app.services().scheduler.setConverting(false);
    w->CoverPanel()->setCurrentIndex(MainWindow::PageDropIndex);
    w->hide();
}

// Each window has a menu bar of its own: its Select All and Delete act on that window's queue, also while a later
// window exists.
TEST_F(MenuTest, EditCommandsActOnTheQueueOfTheMenusOwnWindow)
{
    TestServices olderServices;
    MainWindow older(olderServices.refs());
    TestServices newerServices;
    MainWindow newer(newerServices.refs());
    QueueModel& q = olderServices.queue;
    for (int i = 0; i < 3; ++i)
        q.appendRow(QueueRow::blank());
    // One row in the other queue makes a command sent to the wrong window show up in its selection
    // or count.
    newerServices.queue.appendRow(QueueRow::blank());
    older.show();
    QApplication::setActiveWindow(&older);
    older.CoverPanel()->setCurrentIndex(MainWindow::PageListIndex);
    older.ListboxCanvas()->setFocus();

    older.mainMenu()->item("EditSelectAll")->trigger();
    EXPECT_EQ(q.selectedCount(), 3);
    EXPECT_EQ(newerServices.queue.selectedCount(), 0);
    older.mainMenu()->item("EditDelete")->trigger();
    EXPECT_EQ(q.count(), 0);
    EXPECT_EQ(newerServices.queue.count(), 1);
    older.hide();
}

// Ctrl+Q during a batch shows the box that says the window cannot close once: the repeats of the held key that
// reach the window after the box was answered ask nothing more. A new press of the keys asks again.
TEST_F(MenuTest, OneQuitDuringABatchShowsOneRefusal)
{
    MainWindow& w = app.window();
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    app.services().scheduler.setConverting(true);
    ScriptedDialogs& dialogs = app.freshDialogs();
    // Counts by the start of the text, so other logged requests do not matter. Each comparison
    // adds 0 or 1.
    const auto refusals = [&dialogs] {
        int n = 0;
        for (const Dialogs::Request& r : dialogs.log)
            n += r.text.startsWith(QStringLiteral("Quavero cannot close"));
        return n;
    };
    // simulateEvent() is used because it takes the auto-repeat flag, which tells a held key from a
    // new press.
    const auto press = [&w](bool repeat) {
        QTest::simulateEvent(&w, true, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), repeat);
    };
    const auto release = [&w] {
        QTest::simulateEvent(&w, false, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), false);
    };

    // The box is shown once the close it refuses has returned.
    press(false);
    // Needed before counting, since the box only comes up when events are processed after the key
    // press.
    QApplication::processEvents();
    EXPECT_EQ(refusals(), 1);
    for (int i = 0; i < 3; ++i)
        press(true); // the key is still held
    release();
    QApplication::processEvents();
    EXPECT_EQ(refusals(), 1);
    EXPECT_TRUE(w.isVisible());

    // A press without the repeat flag after a release is a new request, so the total goes from 1
    // to 2 while the window stays open.
    press(false);
    release();
    QApplication::processEvents();
    EXPECT_EQ(refusals(), 2);
    EXPECT_TRUE(w.isVisible());
}
