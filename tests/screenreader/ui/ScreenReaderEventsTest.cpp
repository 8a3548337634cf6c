// What a screen reader hears while the program is used: the events the program sends to the AT-SPI bridge. These
// tests run under the bridge itself (tests/support/with-screen-reader.sh: a virtual display, a session and an
// accessibility bus of their own), so QAccessible is active as it is with a screen reader running; a recorder
// takes each event the bridge would be handed, with what the bridge would read of its object at that moment.
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/Translations.h"
#include "app/globalProperties.h"
#include "cdimport/ui/sheetSelectingCD.h"
#include "convert/JobScheduler.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "intake/Intake.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/ProgressOverlay.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "platform/ToolPaths.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "queue/ui/QueueViewAccessible.h"
#include "settings/ui/sheetFilter.h"
#include "toolbar/ui/NSToolbarItem.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"
#include "ui/KeyboardMenus.h"
#include "ui/TestQuavero.h"
#include "ui/ViewPresses.h"
#include "BusEars.h"

namespace {

// One event as the bridge is handed it.
struct Heard {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QObject* object = nullptr; // the widget the event names (none for a row's own parts)
    int child = -1;            // the row or cell of a view, when the event names one
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QAccessible::State state;   // of the object the event is about, when it was sent
    QAccessible::State changed; // a state change: which states changed
    QVariant value;             // a value change: the new value
    QAccessible::Role parentRole = QAccessible::NoRole;
};

QList<Heard>& heard()
{
    static QList<Heard> events;
    return events;
}

void record(QAccessibleEvent* event)
{
    Heard h;
    h.type = event->type();
    h.object = event->object();
    h.child = event->child();
    if (QAccessibleInterface* a = event->accessibleInterface()) {
        h.role = a->role();
        h.name = a->text(QAccessible::Name);
        h.description = a->text(QAccessible::Description);
        h.state = a->state();
        if (QAccessibleInterface* parent = a->parent())
            h.parentRole = parent->role();
    }
    if (event->type() == QAccessible::StateChanged)
        h.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    if (event->type() == QAccessible::ValueChanged)
        h.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    heard() << h;
}

QList<Heard> heardOf(QAccessible::Event type, QObject* object = nullptr)
{
    QList<Heard> out;
    for (const Heard& h : std::as_const(heard()))
        if (h.type == type && (!object || h.object == object))
            out << h;
    return out;
}

class ScreenReaderEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bridge switches itself on once it has found the accessibility bus.
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 10000)
            QTest::qWait(20);
        ASSERT_TRUE(QAccessible::isActive()) << "the AT-SPI bridge did not start: run under with-screen-reader.sh";
        globalProperties::mergeMode = false;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        previous = QAccessible::installUpdateHandler(record);
        heard().clear();
    }
    void TearDown() override
    {
        QAccessible::installUpdateHandler(previous);
        heard().clear();
        ToolPaths::clearToolOverrides();
        globalProperties::mergeMode = false;
    }

    // Rows as the intake makes them for three files, all checked.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            QueueRow r = QueueRow::blank();
            r[colFileName] = QStringLiteral("song%1.flac").arg(i);
            r[colSourceFolder] = dir.path();
            r[colSourceCodec] = QStringLiteral("FLAC");
            r[colDefaultCodec] = QStringLiteral("MP3");
            r[colArtist] = QStringLiteral("Artist %1").arg(i);
            app.services().queue.appendRow(r);
        }
    }
    void showPage(int page)
    {
        window.CoverPanel()->setCurrentIndex(page);
        QApplication::processEvents();
    }
    // n rows in the view of page, which has the keyboard.
    void showWithRows(int page, QWidget* view, int n)
    {
        addRows(n);
        showPage(page);
        view->setFocus(Qt::TabFocusReason);
        QTest::qWait(50);
    }
    QString rowName(int row) { return QueueList::rowDescription(app.services().queue.row(row)); }

    TestQuavero app;
    MainWindow& window = app.window();
    QTemporaryDir dir;
    QAccessible::UpdateHandler previous = nullptr;
};

} // namespace

// Down, Down, Space in the list: each move focuses the row it reaches, named by its description and heard as
// selected; the selection's changes and the tick are heard as state changes of the rows they change. When the
// keyboard comes back to the list, the row it is on is focused again.
TEST_F(ScreenReaderEvents, MovingAndTickingInTheListIsHeard)
{
    addRows(3);
    showPage(MainWindow::PageListIndex);
    ListboxCanvas* list = window.ListboxCanvas();
    list->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    heard().clear();

    for (const int row : {0, 1}) {
        heard().clear();
        QTest::keyClick(list, Qt::Key_Down);
        const QList<Heard> focus = heardOf(QAccessible::Focus, list);
        ASSERT_EQ(focus.size(), 1) << row;
        EXPECT_EQ(focus[0].child, row);
        EXPECT_EQ(focus[0].role, QAccessible::ListItem);
        EXPECT_EQ(focus[0].name, rowName(row));
        EXPECT_TRUE(focus[0].state.focused);
        EXPECT_TRUE(focus[0].state.selected);
        EXPECT_TRUE(focus[0].state.checkable);
        EXPECT_TRUE(focus[0].state.checked);
        // The selection: the row reached, and the row left.
        QList<int> selectionChanged;
        for (const Heard& h : heardOf(QAccessible::StateChanged, list)) {
            EXPECT_TRUE(h.changed.selected);
            EXPECT_EQ(h.state.selected, h.child == row);
            selectionChanged << h.child;
        }
        EXPECT_EQ(selectionChanged, (row == 0 ? QList<int>{0} : QList<int>{0, 1}));
        // The focus comes after the selection: the reader speaks the row as it now is.
        qsizetype lastSelection = -1;
        qsizetype focusAt = -1;
        for (qsizetype i = 0; i < heard().size(); ++i) {
            if (heard()[i].object == list && heard()[i].type == QAccessible::StateChanged)
                lastSelection = i;
            if (heard()[i].object == list && heard()[i].type == QAccessible::Focus)
                focusAt = i;
        }
        EXPECT_GT(focusAt, lastSelection);
    }

    heard().clear();
    QTest::keyClick(list, Qt::Key_Space);
    const QList<Heard> ticked = heardOf(QAccessible::StateChanged, list);
    ASSERT_EQ(ticked.size(), 1);
    EXPECT_EQ(ticked[0].child, 1);
    EXPECT_TRUE(ticked[0].changed.checked);
    EXPECT_FALSE(ticked[0].state.checked);
    EXPECT_TRUE(ticked[0].name.contains(QLatin1String("Not checked")));
    EXPECT_FALSE(app.services().queue.row(1).isChecked());

    // Away and back: the row the keyboard was on is focused after the list itself.
    window.ZoomSlider()->setFocus(Qt::TabFocusReason);
    heard().clear();
    list->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    const QList<Heard> back = heardOf(QAccessible::Focus, list);
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(back.last().child, 1);
    EXPECT_EQ(back.last().name, rowName(1));
    // After the list's own focus, which the reader would otherwise end on.
    const QList<Heard> focus = heardOf(QAccessible::Focus);
    EXPECT_EQ(focus.last().object, list);
    EXPECT_EQ(focus.last().child, 1);
}

// The cover grid's cells are in the tree like the list's rows, and moving among them is heard the same way; a
// tick of every row (the bottom bar's menu, from the keyboard) is heard from the cells of the grid that shows.
TEST_F(ScreenReaderEvents, MovingInTheGridAndTickingIsHeard)
{
    addRows(3);
    showPage(MainWindow::PageGridIndex);
    FGThumbnailCanvas* grid = window.MyCanvas();
    QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->role(), QAccessible::List);
    EXPECT_EQ(cells->text(QAccessible::Name), "Cover Grid");
    ASSERT_EQ(cells->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* cell = cells->child(i);
        EXPECT_EQ(cell->role(), QAccessible::ListItem);
        EXPECT_EQ(cell->text(QAccessible::Name), rowName(i));
        EXPECT_EQ(cells->indexOfChild(cell), i);
        // Where the cell is drawn, and what the pointer finds there.
        const QRect drawn = cell->rect();
        ASSERT_FALSE(drawn.isEmpty()) << i;
        EXPECT_EQ(drawn, QRect(grid->mapToGlobal(grid->cellRect(i).topLeft()), grid->cellRect(i).size()));
        EXPECT_EQ(cells->childAt(drawn.center().x(), drawn.center().y()), cell);
    }

    grid->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    for (const int cell : {0, 1}) {
        heard().clear();
        QTest::keyClick(grid, Qt::Key_Right);
        const QList<Heard> focus = heardOf(QAccessible::Focus, grid);
        ASSERT_EQ(focus.size(), 1) << cell;
        EXPECT_EQ(focus[0].child, cell);
        EXPECT_EQ(focus[0].name, rowName(cell));
        EXPECT_TRUE(focus[0].state.focused);
        EXPECT_TRUE(focus[0].state.selected);
        EXPECT_EQ(cells->focusChild(), cells->child(cell));
    }

    heard().clear();
    WindowCanvas* gear = window.ToolbarButtonUtils();
    gear->setFocus(Qt::TabFocusReason);
    KeyboardMenus::answerNextMenu(Translations::_menuUncheckAll());
    QTest::keyClick(gear, Qt::Key_Space);
    QList<int> ticked;
    for (const Heard& h : heardOf(QAccessible::StateChanged)) {
        if (!h.changed.checked)
            continue;
        EXPECT_EQ(h.object, grid) << "only the view that shows speaks";
        EXPECT_EQ(h.role, QAccessible::ListItem);
        EXPECT_FALSE(h.state.checked);
        ticked << h.child;
    }
    EXPECT_EQ(ticked, (QList<int>{0, 1, 2}));
}

// Merge is one switch: each press is heard as one change of its checked state, never a flip and a flip back.
TEST_F(ScreenReaderEvents, MergeIsOneStateChangePerPress)
{
    QToolButton* merge = window.MainToolbar()->BtPlay()->segmentButton(1);
    for (const bool on : {true, false}) {
        heard().clear();
        QTest::mouseClick(merge, Qt::LeftButton, {}, merge->rect().center());
        const QList<Heard> changes = heardOf(QAccessible::StateChanged, merge);
        ASSERT_EQ(changes.size(), 1) << on;
        EXPECT_TRUE(changes[0].changed.checked);
        EXPECT_EQ(changes[0].state.checked, on);
        EXPECT_EQ(globalProperties::mergeMode, on);
    }
}

// A codec chosen from the pull-down with the keyboard: the keyboard is back on the pull-down, and a reader hears it
// named by the new codec at once; nothing it hears names the old one.
TEST_F(ScreenReaderEvents, TheCodecPullDownIsHeardWithTheNewCodecAtOnce)
{
    QToolButton* popup = qobject_cast<QToolButton*>(window.MainToolbar()->BtOption());
    ASSERT_TRUE(popup && popup->menu());
    const QList<QAction*> codecs = popup->menu()->actions();
    popup->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    for (const int page : {3, 6}) {
        heard().clear();
        QTimer::singleShot(0, popup->menu(), [menu = popup->menu(), codecs, page] {
            menu->setActiveAction(codecs[page]);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(popup, Qt::Key_Space);
        QTest::qWait(100);
        const QString label = window.MainToolbar()->BtOptionItem()->label();
        EXPECT_TRUE(label.endsWith(codecs[page]->text())) << label.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), popup);
        // The pull-down kept the keyboard: its new name is heard as it changes, and nothing names the old codec.
        QStringList names;
        for (const Heard& h : heard())
            if (h.object == popup && (h.type == QAccessible::Focus || h.type == QAccessible::NameChanged))
                names << h.name;
        ASSERT_FALSE(names.isEmpty()) << page;
        for (const QString& name : names)
            EXPECT_EQ(name, label) << page;
    }
}

// During a run the convert control is heard as what a press does then, "Stop", described by the run it stops, while
// its label stays; the overall bar and the running row's bar are heard as progress bars with their values.
TEST_F(ScreenReaderEvents, DuringARunConvertSaysStopAndTheProgressIsHeard)
{
    const QString tone = dir.filePath(QStringLiteral("tone.flac"));
    ASSERT_TRUE(TestSupport::makeTone(tone, 4.0, {"-c:a", "flac"}));
    // The transcoder reports its progress slowly, then does the work.
    ToolPaths::setToolOverride(
        QStringLiteral("coreaudiohelper"),
        TestSupport::writeScript(dir.filePath(QStringLiteral("slow-transcoder")),
                                 QStringLiteral("for t in 1 2 3; do echo \"size=1kB time=00:00:0$t.00 bitrate=1\" >&2; "
                                                "sleep 0.6; done\nexec '%1' \"$@\"\n")
                                     .arg(TestSupport::transcoder())));
    app.dialogs.openFilesAnswers = {QStringList{tone}};
    QSignalSpy taken(&app.services().intake, &Intake::finished);
    window.mainMenu()->item("FileAdd")->trigger();
    ASSERT_TRUE(taken.wait(30000));
    ASSERT_EQ(app.services().queue.count(), 1);
    showPage(MainWindow::PageListIndex);

    NSToolbarPlayButton* play = window.MainToolbar()->BtPlay();
    QToolButton* convert = play->segmentButton(0);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(convert);
    EXPECT_EQ(button->text(QAccessible::Name), "Convert");
    const QString label = window.MainToolbar()->BtPlayItem()->label();

    heard().clear();
    QSignalSpy finished(&app.services().scheduler, &JobScheduler::batchFinished);
    QTest::mouseClick(convert, Qt::LeftButton, {}, convert->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.services().scheduler.isConverting(); }, 5000));
    EXPECT_EQ(button->text(QAccessible::Name), "Stop");
    EXPECT_EQ(button->text(QAccessible::Description), "Stops the conversion that is running");
    EXPECT_FALSE(heardOf(QAccessible::NameChanged, convert).isEmpty());
    EXPECT_EQ(window.MainToolbar()->BtPlayItem()->label(), label);

    // The overall bar and the row's bar, while the run goes.
    ProgressOverlay* overlay = window.ProgressCanvas();
    const auto barValues = [&](bool overall) {
        QList<int> values;
        for (const Heard& h : heardOf(QAccessible::ValueChanged))
            if (h.role == QAccessible::ProgressBar && (overall ? h.object == overlay : h.object == nullptr))
                values << h.value.toInt();
        return values;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !barValues(true).isEmpty() && !barValues(false).isEmpty(); }, 20000));
    QAccessibleInterface* overall = QAccessible::queryAccessibleInterface(overlay);
    EXPECT_EQ(overall->role(), QAccessible::ProgressBar);
    EXPECT_EQ(overall->text(QAccessible::Name), overlay->text());
    ASSERT_NE(overall->valueInterface(), nullptr);
    EXPECT_EQ(overall->valueInterface()->currentValue().toInt(), overlay->percent());
    EXPECT_EQ(overall->valueInterface()->maximumValue().toInt(), 100);
    for (const int v : barValues(true)) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 100);
    }
    // The row's bar joins its row showing, before its first value is heard.
    int barShown = -1, firstBarValue = -1;
    for (int i = 0; i < heard().size(); ++i) {
        const Heard& h = heard().at(i);
        if (h.object || h.role != QAccessible::ProgressBar)
            continue;
        if (h.type == QAccessible::ObjectShow && barShown < 0) {
            barShown = i;
            EXPECT_FALSE(h.state.invisible || h.state.offscreen);
            EXPECT_EQ(h.parentRole, QAccessible::ListItem);
        }
        if (h.type == QAccessible::ValueChanged && firstBarValue < 0)
            firstBarValue = i;
    }
    EXPECT_GE(barShown, 0);
    EXPECT_LT(barShown, firstBarValue);
    // The row's bar is a part of its item, with the percent the row shows.
    for (const Heard& h : heardOf(QAccessible::ValueChanged))
        if (h.object == nullptr) {
            EXPECT_EQ(h.parentRole, QAccessible::ListItem);
            EXPECT_EQ(h.name, "Progress");
        }
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(window.ListboxCanvas())->child(0);
    ASSERT_NE(row, nullptr);
    if (row->childCount() == 1) {
        QAccessibleInterface* bar = row->child(0);
        EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
        EXPECT_EQ(bar->valueInterface()->currentValue().toInt(),
                  QueueList::progressPercent(app.services().queue.row(0)[colProgress]));
    }

    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(button->text(QAccessible::Name), "Convert");
    EXPECT_FALSE(button->text(QAccessible::Description).contains(QLatin1String("Stop")));
}

// The audio filter sheet and the CD choice are windows that say what they are.
TEST_F(ScreenReaderEvents, TheSheetsSayWhatTheyAre)
{
    sheetFilter* filter = sheetFilter::instance();
    filter->show();
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(filter);
    EXPECT_EQ(sheet->role(), QAccessible::Dialog);
    EXPECT_EQ(sheet->text(QAccessible::Name), "Audio Processing");
    filter->hide();

    sheetSelectingCD::chooseAmong(&window, {QStringLiteral("Blue / One"), QStringLiteral("Blue / Two")}, {});
    sheetSelectingCD* choice = sheetSelectingCD::existing();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(choice)->text(QAccessible::Name), "Choose CD Entry");
    choice->close();
}

namespace {

// A selection event of a view: its type and the row it names (-1: the view itself).
struct Told {
    QAccessible::Event type;
    int row;
    friend bool operator==(const Told&, const Told&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Told& t)
    {
        return out << "0x" << std::hex << int(t.type) << std::dec << " row " << t.row;
    }
};
Told added(int row) { return {QAccessible::SelectionAdd, row}; }
Told removed(int row) { return {QAccessible::SelectionRemove, row}; }
Told alone(int row) { return {QAccessible::Selection, row}; }
const Told within{QAccessible::SelectionWithin, -1};

// What a key in a view of the queue should be heard as.
struct HeardKey {
    std::vector<ViewPresses::Press> presses; // from nothing selected on the first row; the last one is listened to
    int focused;                             // the row focused by it; -1: the focus stays where it was
    QList<int> selected;                     // the selection it leaves
    QList<Told> told;                        // the view's selection events, in order
};

// Makes each case's steps in view, from nothing selected and the first row current, and checks what the last step
// is heard as: a selected-state change of exactly the rows whose selection changed (each told as it now is), the
// view's selection events naming the rows (which are what the AT-SPI bridge passes on: the row's selected state
// and the view's selection-changed), and the focus on the row it reaches, last.
void expectHeard(QWidget* view, QueueModel& queue, const std::vector<HeardKey>& cases,
                 const std::function<void(int row, Qt::KeyboardModifiers)>& clickRow)
{
    for (const HeardKey& c : cases) {
        queue.clearSelection();
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        const std::string steps = ViewPresses::describe(c.presses).toStdString();
        const std::vector<ViewPresses::Press> setup(c.presses.begin(), c.presses.end() - 1);
        ViewPresses::perform(view, setup, clickRow);
        const QList<int> before = queue.selectedRows();
        heard().clear();
        ViewPresses::perform(view, {c.presses.back()}, clickRow);
        EXPECT_EQ(queue.selectedRows(), c.selected) << steps;

        QList<int> expectedChanges;
        for (int row = 0; row < queue.count(); ++row)
            if (before.contains(row) != c.selected.contains(row))
                expectedChanges << row;
        QList<int> changes;
        for (const Heard& h : heardOf(QAccessible::StateChanged, view)) {
            if (!h.changed.selected)
                continue;
            EXPECT_EQ(h.role, QAccessible::ListItem) << steps;
            EXPECT_EQ(h.state.selected, c.selected.contains(h.child)) << steps << " row " << h.child;
            changes << h.child;
        }
        EXPECT_EQ(changes, expectedChanges) << steps;

        QList<Told> told;
        for (const Heard& h : std::as_const(heard())) {
            if (h.object != view
                || (h.type != QAccessible::Selection && h.type != QAccessible::SelectionAdd
                    && h.type != QAccessible::SelectionRemove && h.type != QAccessible::SelectionWithin))
                continue;
            told << Told{h.type, h.child};
            // What the bridge reads of the row it passes on: an item of the view, selected as the selection is.
            if (h.child >= 0) {
                EXPECT_EQ(h.role, QAccessible::ListItem) << steps;
                EXPECT_EQ(h.parentRole, QAccessible::List) << steps;
                EXPECT_EQ(h.state.selected, c.selected.contains(h.child)) << steps << " row " << h.child;
            } else {
                EXPECT_EQ(h.role, QAccessible::List) << steps;
            }
        }
        EXPECT_EQ(told, c.told) << steps;

        const QList<Heard> focus = heardOf(QAccessible::Focus, view);
        if (c.focused < 0) {
            EXPECT_TRUE(focus.isEmpty()) << steps;
            continue;
        }
        ASSERT_EQ(focus.size(), 1) << steps;
        EXPECT_EQ(focus[0].child, c.focused) << steps;
        EXPECT_EQ(focus[0].role, QAccessible::ListItem) << steps;
        EXPECT_EQ(focus[0].name, QueueList::rowDescription(queue.row(c.focused))) << steps;
        EXPECT_TRUE(focus[0].state.focused) << steps;
        EXPECT_EQ(focus[0].state.selected, c.selected.contains(c.focused)) << steps;
        // The view's last word is the row's focus: the reader speaks the row as the key left it.
        const Heard* last = nullptr;
        for (const Heard& h : std::as_const(heard()))
            if (h.object == view)
                last = &h;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->type, QAccessible::Focus) << steps << ": the reader ends on the row";
    }
}

} // namespace

// Each key of the list as a reader hears it, in a queue of 6 rows with 4 on a page.
TEST_F(ScreenReaderEvents, EveryListKeyIsHeard)
{
    using namespace ViewPresses;
    ListboxCanvas* list = window.ListboxCanvas();
    showWithRows(MainWindow::PageListIndex, list, 6);
    const auto at = [](int n) { return fromHome(n, Qt::Key_Down); };
    const std::vector<HeardKey> cases = {
        // Nothing selected, on row 0: Down goes on from there.
        {{key(Qt::Key_Down)}, 1, {1}, {alone(1)}},
        {then(at(2), Qt::Key_Down), 3, {3}, {removed(2), alone(3)}},
        {then(at(2), Qt::Key_Up), 1, {1}, {removed(2), alone(1)}},
        {then(at(3), Qt::Key_Home), 0, {0}, {removed(3), alone(0)}},
        {then(at(0), Qt::Key_End), 5, {5}, {removed(0), alone(5)}},
        {then(at(0), Qt::Key_PageDown), 4, {4}, {removed(0), alone(4)}},
        {then(at(5), Qt::Key_PageUp), 1, {1}, {removed(5), alone(1)}},
        {then(at(1), Qt::Key_Down, shift), 2, {1, 2}, {added(2)}},
        {then(then(at(1), Qt::Key_Down, shift), Qt::Key_Up, shift), 1, {1}, {removed(2)}},
        {then(then(at(1), Qt::Key_Down, shift), Qt::Key_Down, shift), 3, {1, 2, 3}, {added(3)}},
        {then(then(at(1), Qt::Key_PageDown, shift), Qt::Key_Up, shift), 4, {1, 2, 3, 4}, {removed(5)}},
        {then(at(1), Qt::Key_End, shift), 5, {1, 2, 3, 4, 5}, {added(2), added(3), added(4), added(5)}},
        {then(at(3), Qt::Key_Home, shift), 0, {0, 1, 2, 3}, {added(0), added(1), added(2)}},
        {then(at(1), Qt::Key_PageDown, shift), 5, {1, 2, 3, 4, 5}, {added(2), added(3), added(4), added(5)}},
        {then(at(1), Qt::Key_Down, ctrl), 2, {1}, {}},
        {then(then(at(1), Qt::Key_Down, ctrl), Qt::Key_Space, ctrl), -1, {1, 2}, {added(2)}},
        {then(then(at(1), Qt::Key_Space, ctrl), Qt::Key_Space, ctrl), -1, {1}, {alone(1)}},
        {then(at(1), Qt::Key_Space, ctrl), -1, {}, {removed(1)}},
        {then(at(1), Qt::Key_A, ctrl), -1, {0, 1, 2, 3, 4, 5}, {added(0), added(2), added(3), added(4), added(5)}},
        {then(then(at(1), Qt::Key_A, ctrl), Qt::Key_Down),
         2,
         {2},
         {removed(0), removed(1), removed(3), removed(4), removed(5)}},
        {{click(1), click(3, shift), key(Qt::Key_Down, shift)}, 4, {1, 2, 3, 4}, {added(4)}},
    };
    QueueModel& queue = app.services().queue;
    const auto clickRow = [&](int row, Qt::KeyboardModifiers m) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, m, QPoint(300, row * QueueList::kRowHeight + 40));
    };
    expectHeard(list, queue, cases, clickRow);

    // Select All in a long queue is one change within the list.
    addRows(QueueViewAnnouncer::kRowsToldOneByOne);
    const QList<int> all = [&] {
        QList<int> rows;
        for (int i = 0; i < queue.count(); ++i)
            rows << i;
        return rows;
    }();
    expectHeard(list, queue, {{{key(Qt::Key_A, ctrl)}, -1, all, {within}}}, clickRow);
}

// Each key of the cover grid beside the plain arrows as a reader hears it, in a grid of 6 cells.
TEST_F(ScreenReaderEvents, EveryGridKeyIsHeard)
{
    using namespace ViewPresses;
    FGThumbnailCanvas* grid = window.MyCanvas();
    showWithRows(MainWindow::PageGridIndex, grid, 6);
    const int columns = grid->layout().Columns;
    ASSERT_GE(columns, 2);
    ASSERT_LT(columns, 5);
    const auto at = [](int n) { return fromHome(n, Qt::Key_Right); };
    const std::vector<HeardKey> cases = {
        {then(at(0), Qt::Key_Right), 1, {1}, {removed(0), alone(1)}},
        {then(at(1), Qt::Key_Left), 0, {0}, {removed(1), alone(0)}},
        {then(at(0), Qt::Key_Down), columns, {columns}, {removed(0), alone(columns)}},
        {then(at(3), Qt::Key_Home), 0, {0}, {removed(3), alone(0)}},
        {then(at(0), Qt::Key_End), 5, {5}, {removed(0), alone(5)}},
        {then(at(0), Qt::Key_Right, shift), 1, {0, 1}, {added(1)}},
        {then(then(at(0), Qt::Key_Right, shift), Qt::Key_Left, shift), 0, {0}, {removed(1)}},
        {then(at(1), Qt::Key_End, shift), 5, {1, 2, 3, 4, 5}, {added(2), added(3), added(4), added(5)}},
        {then(at(0), Qt::Key_Right, ctrl), 1, {0}, {}},
        {then(at(0), Qt::Key_Down, ctrl), columns, {0}, {}},
        {then(then(at(0), Qt::Key_Right, ctrl), Qt::Key_Space, ctrl), -1, {0, 1}, {added(1)}},
        {then(at(1), Qt::Key_A, ctrl), -1, {0, 1, 2, 3, 4, 5}, {added(0), added(2), added(3), added(4), added(5)}},
        {{click(2), key(Qt::Key_Right, shift)}, 3, {2, 3}, {added(3)}},
    };
    expectHeard(grid, app.services().queue, cases, [&](int item, Qt::KeyboardModifiers m) {
        QTest::mouseClick(grid, Qt::LeftButton, m, grid->cellRect(item).center());
    });
}

namespace {

// Notes the release of one key reaching the widget it watches.
class KeyLanded : public QObject {
public:
    explicit KeyLanded(Qt::Key key) : m_key(key) {}
    bool released = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == m_key)
            released = true;
        return false;
    }

private:
    Qt::Key m_key;
};

// What a screen reader hears on the accessibility bus itself, through the registry as readers hear it.
class BusHeard : public ScreenReaderEvents {
protected:
    void SetUp() override
    {
        ScreenReaderEvents::SetUp();
        // A recorder inside the program would take the events in the bridge's place: here the bridge has them.
        QAccessible::installUpdateHandler(previous);
        QString why;
        ASSERT_TRUE(ears.start(&why)) << "the bus listener did not start: " << why.toStdString();
        // The bridge learns of the listener from the registry: from then on focus moves reach the bus.
        QWidget* probes[] = {window.ZoomSlider(), window.buttonSider()};
        bool heardProbe = false;
        for (int i = 0; i < 100 && !heardProbe; ++i) {
            probes[i % 2]->setFocus(Qt::TabFocusReason);
            heardProbe = ears.waitFor([](const BusEvent& e) { return e.kind == QLatin1String("focus:"); }, 200);
        }
        ASSERT_TRUE(heardProbe) << "no focus event reached the bus" << ears.errors().toStdString();
        ears.clear();
    }

public:
    // A key as the user presses it. With a reader listening, the bridge first offers each key to the reader over the
    // bus and hands it on to the widget when the reader lets it pass: this waits until the release has reached target.
    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        KeyLanded landed(key);
        target->installEventFilter(&landed);
        QTest::keyClick(target, key, modifiers);
        QElapsedTimer waited;
        waited.start();
        while (!landed.released && waited.elapsed() < 10000)
            QTest::qWait(10);
        target->removeEventFilter(&landed);
        EXPECT_TRUE(landed.released) << "key " << key << " never reached " << target->objectName().toStdString();
    }

    // The table's steps reach the window and these helpers.
    using ScreenReaderEvents::app;
    using ScreenReaderEvents::window;

    // The rows of a queue of n, the keyboard in the view of page.
    void startWith(int page, int n)
    {
        app.services().queue.clear();
        addRows(n);
        showPage(page);
        if (QWidget* v = viewOf(page))
            v->setFocus(Qt::TabFocusReason);
        QTest::qWait(50);
    }
    QWidget* viewOf(int page) const
    {
        if (page == MainWindow::PageListIndex)
            return window.ListboxCanvas();
        if (page == MainWindow::PageGridIndex)
            return window.MyCanvas();
        return nullptr;
    }
    int currentOf(int page) const
    {
        return page == MainWindow::PageGridIndex ? window.MyCanvas()->CurrentIndex()
                                                 : window.ListboxCanvas()->currentRow();
    }
    void clickRow(int page, int row, Qt::KeyboardModifiers modifiers)
    {
        if (page == MainWindow::PageGridIndex)
            QTest::mouseClick(window.MyCanvas(), Qt::LeftButton, modifiers, window.MyCanvas()->cellRect(row).center());
        else
            QTest::mouseClick(window.ListboxCanvas()->viewport(), Qt::LeftButton, modifiers,
                              QPoint(300, row * QueueList::kRowHeight + 40));
    }
    // Adds files through the File menu's Add, as the user does, and waits until the intake has taken them.
    void addFiles(int n)
    {
        QStringList files;
        for (int i = 0; i < n; ++i) {
            const QString path = dir.filePath(QStringLiteral("arrival%1-%2.wav").arg(++m_files).arg(i));
            ASSERT_TRUE(TestSupport::makeTone(path, 0.5));
            files << path;
        }
        app.dialogs.openFilesAnswers = {files};
        QSignalSpy taken(&app.services().intake, &Intake::finished);
        window.mainMenu()->item("FileAdd")->trigger();
        ASSERT_TRUE(taken.wait(30000));
        QTest::qWait(50);
    }

    BusEars ears;
    int m_files = 0;
};

// A step that could lose the keyboard's place in the queue: where the keyboard is after it, and what is heard.
struct PlaceStep {
    const char* what;
    int page; // the view the steps start in (the drop view: an empty queue, the keyboard on Add)
    int rows; // queued before the steps
    std::function<void(BusHeard&)> before; // not listened to
    std::function<void(BusHeard&)> step;   // listened to
    int pageAfter;                         // the view that has the keyboard after it
    int current;                           // the current row after it, focused on the bus
    QList<int> selected;
    Qt::Key nextKey; // then this key in that view ...
    int nextRow;     // ... reaches this row
};

} // namespace

// Each step that used to lose the keyboard's place: the view that shows keeps the keyboard, the current row is the
// one the step leaves it on (Delete: the row that takes the removed one's place; files arriving: the first of them),
// a reader hears that row focused on the accessibility bus, and the next key goes on from it.
TEST_F(BusHeard, TheKeyboardKeepsItsPlaceAndTheReaderHearsIt)
{
    using P = BusHeard;
    const int list = MainWindow::PageListIndex;
    const int grid = MainWindow::PageGridIndex;
    const auto keys = [](std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses) {
        return [presses](P& t) {
            for (const auto& [key, modifiers] : presses)
                P::press(QApplication::focusWidget(), key, modifiers);
            Q_UNUSED(t);
        };
    };
    const Qt::KeyboardModifiers none{}, shift{Qt::ShiftModifier}, ctrl{Qt::ControlModifier};
    const std::vector<PlaceStep> steps = {
        {"Delete on the list's current row",
         list,
         5,
         keys({{Qt::Key_Down, none}, {Qt::Key_Down, none}, {Qt::Key_Down, none}}),
         keys({{Qt::Key_Delete, none}}),
         list,
         2,
         {},
         Qt::Key_Down,
         3},
        {"Delete on the list's last row",
         list,
         4,
         keys({{Qt::Key_End, none}}),
         keys({{Qt::Key_Delete, none}}),
         list,
         2,
         {},
         Qt::Key_Up,
         1},
        {"Delete on the grid's current cell",
         grid,
         5,
         keys({{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}}),
         keys({{Qt::Key_Delete, none}}),
         grid,
         2,
         {},
         Qt::Key_Right,
         3},
        {"An arrow in the grid after Ctrl moves",
         grid,
         6,
         keys({{Qt::Key_Home, none}, {Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl}}),
         keys({{Qt::Key_Right, none}}),
         grid,
         3,
         {3},
         Qt::Key_Left,
         2},
        {"Shift+Down after Ctrl-clicks in the list",
         list,
         6,
         [](P& t) {
             t.clickRow(MainWindow::PageListIndex, 1, {});
             t.clickRow(MainWindow::PageListIndex, 3, Qt::ControlModifier);
         },
         keys({{Qt::Key_Down, shift}}),
         list,
         4,
         {1, 3, 4},
         Qt::Key_Down,
         5},
        {"Shift+Right after Ctrl-clicks in the grid",
         grid,
         6,
         [](P& t) {
             t.clickRow(MainWindow::PageGridIndex, 0, {});
             t.clickRow(MainWindow::PageGridIndex, 2, Qt::ControlModifier);
         },
         keys({{Qt::Key_Right, shift}}),
         grid,
         3,
         {0, 2, 3},
         Qt::Key_Left,
         2},
        {"The toolbar's switch to the grid",
         list,
         4,
         keys({{Qt::Key_Down, none}, {Qt::Key_Down, none}}),
         [](P& t) {
             QToolButton* toGrid = t.window.MainToolbar()->BtDisplay()->segmentButton(1);
             QTest::mouseClick(toGrid, Qt::LeftButton, {}, toGrid->rect().center());
             QTest::qWait(50);
         },
         grid,
         1,
         {1},
         Qt::Key_Right,
         2},
        {"Files arriving in an empty queue",
         MainWindow::PageDropIndex,
         0,
         {},
         [](P& t) { t.addFiles(2); },
         list,
         0,
         {},
         Qt::Key_Down,
         1},
        {"Files arriving in the list",
         list,
         2,
         keys({{Qt::Key_Down, none}, {Qt::Key_Down, none}}),
         [](P& t) { t.addFiles(1); },
         list,
         2,
         {1},
         Qt::Key_Up,
         1},
    };
    for (const PlaceStep& s : steps) {
        SCOPED_TRACE(s.what);
        globalProperties::activeView = s.page == grid ? 1 : 2;
        startWith(s.page, s.rows);
        if (s.page == MainWindow::PageDropIndex)
            window.placeKeyboard(window.firstFocus());
        if (s.before)
            s.before(*this);
        ears.settle();
        ears.clear();
        s.step(*this);

        QWidget* view = viewOf(s.pageAfter);
        const QString viewName = view->accessibleName();
        const auto onRow = [&](const BusEvent& e) {
            return e.kind == QLatin1String("focus:") && e.parentName == viewName && e.index == s.current;
        };
        ASSERT_TRUE(ears.waitFor(onRow)) << "no focus on row " << s.current << " of " << viewName.toStdString();
        ears.settle();
        ASSERT_EQ(window.CoverPanel()->currentIndex(), s.pageAfter);
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(currentOf(s.pageAfter), s.current);
        EXPECT_EQ(app.services().queue.selectedRows(), s.selected);
        const QString rowName = QueueList::rowDescription(app.services().queue.row(s.current));
        const QList<BusEvent> focus = ears.of(QStringLiteral("focus:"));
        ASSERT_FALSE(focus.isEmpty());
        EXPECT_TRUE(onRow(focus.last())) << focus.last() << ": the reader ends on the row";
        EXPECT_EQ(focus.last().role, "list item");
        EXPECT_EQ(focus.last().name, rowName);
        EXPECT_TRUE(focus.last().states.contains("focused")) << focus.last();
        for (const BusEvent& e : focus)
            EXPECT_NE(e.role, "scroll bar") << e;

        press(view, s.nextKey);
        EXPECT_EQ(currentOf(s.pageAfter), s.nextRow) << "the next key goes on from the current row";
    }
}

// A change of the selection of any size is heard as the view's selection-changed, beside the selected state of each
// row while only a few change: a key, Select All and Shift+End on a thousand rows, in the list and in the grid.
TEST_F(BusHeard, ASelectionOfAnySizeIsHeard)
{
    struct Change {
        int page;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> before;
        std::pair<Qt::Key, Qt::KeyboardModifiers> key;
        int selected;         // rows selected after it
        QList<int> rowsHeard; // the rows whose selected state is heard to change
    };
    const int list = MainWindow::PageListIndex;
    const int grid = MainWindow::PageGridIndex;
    const Qt::KeyboardModifiers none{}, shift{Qt::ShiftModifier}, ctrl{Qt::ControlModifier};
    const std::vector<Change> changes = {
        {list, {{Qt::Key_Home, none}}, {Qt::Key_Down, none}, 1, {0, 1}},
        {list, {{Qt::Key_Home, none}}, {Qt::Key_A, ctrl}, 1000, {}},
        {list, {{Qt::Key_Home, none}}, {Qt::Key_End, shift}, 1000, {}},
        {grid, {{Qt::Key_Home, none}}, {Qt::Key_Right, none}, 1, {0, 1}},
        {grid, {{Qt::Key_Home, none}}, {Qt::Key_A, ctrl}, 1000, {}},
    };
    startWith(list, 1000);
    for (const Change& c : changes) {
        const QString what =
            QStringLiteral("page %1, %2").arg(c.page).arg(QKeySequence(c.key.second | c.key.first).toString());
        SCOPED_TRACE(what.toStdString());
        showPage(c.page);
        QWidget* view = viewOf(c.page);
        view->setFocus(Qt::TabFocusReason);
        for (const auto& [key, modifiers] : c.before)
            press(view, key, modifiers);
        ears.settle();
        ears.clear();
        press(view, c.key.first, c.key.second);
        EXPECT_EQ(app.services().queue.selectedCount(), c.selected);
        const QString viewName = view->accessibleName();
        ASSERT_TRUE(ears.waitFor([&](const BusEvent& e) {
            return e.kind == QLatin1String("object:selection-changed") && e.name == viewName;
        })) << "no selection-changed of "
            << viewName.toStdString();
        ears.settle();
        const QList<BusEvent> whole = ears.of(QStringLiteral("object:selection-changed"));
        ASSERT_EQ(whole.size(), 1);
        EXPECT_EQ(whole[0].role, "list");
        QList<int> rows;
        for (const BusEvent& e : ears.of(QStringLiteral("object:state-changed")))
            if (e.detail == QLatin1String("selected") && e.parentName == viewName) {
                rows << e.index;
                EXPECT_EQ(e.number == 1, e.states.contains("selected")) << e;
            }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rowsHeard);
    }
}
