#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "app/ViewColours.h"
#include "convert/JobScheduler.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "queue/PreviewPlayer.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "queue/QueueCursor.h"
#include "queue/QueueList.h"
#include "ui/ShownOnScreen.h"
#include "ui/ViewPresses.h"

namespace {
// The queue list over a grid fixture's queue, as the window shows it on the other page.
struct ListBeside {
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    JobScheduler scheduler;
    PreviewPlayer preview;
    ListboxCanvas list;
    explicit ListBeside(QueueModel& model)
        : scheduler(model, dialogs, actions), preview(model, {}),
          list(nullptr, model, preview, scheduler, dialogs, actions)
    {
        list.resize(731, 384);
        list.show();
        list.grab(); // paints once, which records the row width
    }
    // A click on the middle of row's body, as the pointer makes it.
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                          QPoint(300, (row - list.firstVisibleRow()) * QueueList::kRowHeight + 40));
    }
};

QList<int> range(int first, int last)
{
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r << i;
    return r;
}
} // namespace

TEST(GridSelection, PressesSelectInTheQueueModel)
{
    GridFixture f(10);
    f.click(f.centre(2));
    EXPECT_EQ(f.model.selectedRows(), QList<int>{2});
    EXPECT_EQ(f.clicked, QList<int>{2});
    EXPECT_EQ(f.clickedAt, f.grid.mapToGlobal(f.centre(2)));

    f.click(f.centre(5), Qt::ControlModifier);
    EXPECT_EQ(f.model.selectedRows(), (QList<int>{2, 5}));
    ASSERT_FALSE(f.clicked.isEmpty());
    EXPECT_EQ(f.clicked.last(), 5); // several selected: the last of them is reported

    f.click(f.centre(2)); // a plain press inside the selection keeps it
    EXPECT_EQ(f.model.selectedRows(), (QList<int>{2, 5}));

    f.click(f.centre(6)); // a plain press elsewhere selects that cell alone
    EXPECT_EQ(f.model.selectedRows(), QList<int>{6});

    // Ctrl-press on the only selected cell: nothing selected, nil reported, and the press anchors a band.
    f.clickAnswer = false;
    f.press(f.centre(6), Qt::ControlModifier);
    EXPECT_EQ(f.grid.SelectionCount(), 0);
    ASSERT_FALSE(f.clicked.isEmpty());
    EXPECT_EQ(f.clicked.last(), -1);
    EXPECT_TRUE(f.grid.Selecting());
    f.release(f.centre(6));
    EXPECT_FALSE(f.grid.Selecting());
}

TEST(GridSelection, ShiftPressExtendsOrNarrowsTheRange)
{
    GridFixture f(20, {1000, 700}); // 5 x 4: every item on the page
    const struct {
        std::initializer_list<int> before;
        int pressed;
        QList<int> after;
    } cases[] = {
        {{}, 4, {4}},
        {{3, 4, 5, 6, 7, 8}, 5, {5}},
        {{3, 4, 5, 6, 7, 8}, 10, range(3, 10)},
        {{3, 4, 5, 6, 7, 8}, 1, range(1, 8)},
    };
    for (const auto& c : cases) {
        f.select(c.before);
        f.click(f.centre(c.pressed), Qt::ShiftModifier);
        EXPECT_EQ(f.model.selectedRows(), c.after) << "pressed " << c.pressed;
    }
}

TEST(GridSelection, PressBesideTheCells)
{
    GridFixture f(4);
    f.clickAnswer = false;
    f.select({1});
    f.press({2, 2}, Qt::ControlModifier); // a modifier keeps the selection, reports nothing, starts a band
    EXPECT_EQ(f.model.selectedRows(), QList<int>{1});
    EXPECT_TRUE(f.clicked.isEmpty());
    EXPECT_TRUE(f.grid.Selecting());
    f.release({2, 2});

    f.press({2, 2});
    EXPECT_EQ(f.grid.SelectionCount(), 0);
    EXPECT_EQ(f.clicked, QList<int>{-1});
    EXPECT_TRUE(f.grid.Selecting());
    f.release({2, 2});
}

TEST(GridSelection, TheListAndTheGridShowOneSelection)
{
    GridFixture f(6);
    ListBeside beside(f.model);

    // List to grid: a click on list row 1 selects cell 1, which the grid outlines.
    beside.click(1);
    EXPECT_EQ(f.grid.SelectionCount(), 1);
    EXPECT_EQ(f.grid.SelectedIndex(), 1);
    const QImage shown = f.paint();
    const QPoint edge1 = f.origin(1) + QPoint(0, 80);
    const QPoint edge0 = f.origin(0) + QPoint(0, 80);
    // The frame in the selection colour of the grid's theme.
    const QRgb frame = ViewColours::forPalette(f.grid.palette()).gridSelection.rgb() & 0xFFFFFF;
    EXPECT_EQ(shown.pixel(edge1) & 0xFFFFFF, frame);
    EXPECT_NE(shown.pixel(edge0) & 0xFFFFFF, frame);

    // Grid to list: what the grid selects is the list's selection.
    f.click(f.centre(4));
    EXPECT_EQ(f.model.selectedRows(), QList<int>{4});
    EXPECT_FALSE(f.model.isSelected(1));
}

// The list and the grid are two views of one queue: the row the keyboard is on and the anchor of the selection
// are the queue's, so the keyboard goes on in one view from where it was left in the other. Each case starts on a
// fresh queue of 10 rows, shown in both views, with nothing selected and no current row.
TEST(GridSelection, TheListAndTheGridShareTheCurrentRowAndTheAnchor)
{
    using namespace ViewPresses;
    enum class View { List, Grid };
    // Presses made in one view, one after another.
    struct Stretch {
        View view;
        std::vector<Press> presses;
    };
    const struct {
        const char* what;
        std::vector<Stretch> stretches;
        int current;
        QList<int> selected;
    } cases[] = {
        {"moved to item 7 in the grid, Down in the list goes on from there",
         {{View::List, {click(2)}}, {View::Grid, times(5, Qt::Key_Right)}, {View::List, {key(Qt::Key_Down)}}},
         8,
         {8}},
        {"the current row moved in the list alone, Ctrl+Space in the grid selects it",
         {{View::List, std::vector{click(2)} + times(3, Qt::Key_Down, ctrl)}, {View::Grid, {key(Qt::Key_Space, ctrl)}}},
         5,
         {2, 5}},
        {"anchored by a click in the grid, a Shift-click in the list extends from there",
         {{View::List, {click(0)}}, {View::Grid, {click(1)}}, {View::List, {click(3, shift)}}},
         3,
         {1, 2, 3}},
        {"anchored by End in the grid, Shift+Up in the list extends from there",
         {{View::List, {click(0)}}, {View::Grid, {key(Qt::Key_End)}}, {View::List, {key(Qt::Key_Up, shift)}}},
         8,
         {8, 9}},
    };
    for (const auto& c : cases) {
        GridFixture f(10);
        ListBeside beside(f.model);
        for (const Stretch& stretch : c.stretches) {
            if (stretch.view == View::List)
                perform(&beside.list, stretch.presses, [&](int row, Qt::KeyboardModifiers m) { beside.click(row, m); });
            else
                perform(&f.grid, stretch.presses,
                        [&](int item, Qt::KeyboardModifiers m) { f.click(f.centre(item), m); });
        }
        EXPECT_EQ(beside.list.currentRow(), c.current) << c.what;
        EXPECT_EQ(f.grid.CurrentIndex(), c.current) << c.what;
        EXPECT_EQ(f.model.selectedRows(), c.selected) << c.what;
    }
}

TEST(GridRubberBand, AddsTheTouchedCellsOfThePageAtRelease)
{
    GridFixture f(20); // 4 x 2: items 8 and up are below the page
    QSignalSpy selectionChanged(&f.grid, &FGThumbnailCanvas::SelectionChanged);
    QSignalSpy released(&f.grid, &FGThumbnailCanvas::MouseReleased);
    f.clickAnswer = false;

    f.press({2, 2});
    f.move(f.centre(1), true);
    EXPECT_EQ(f.grid.SelectionCount(), 0); // only shown as selected while dragged
    f.move({790, 900}, true);              // far past the bottom edge
    f.release({790, 900});
    EXPECT_EQ(f.model.selectedRows(), range(0, 7));
    EXPECT_EQ(selectionChanged.count(), 1);
    EXPECT_EQ(released.count(), 1);

    // A band of 2 pixels changes nothing and raises no SelectionChanged; the release is still announced.
    f.press({2, 2});
    f.move({4, 300}, true);
    f.release({4, 300});
    EXPECT_EQ(f.grid.SelectionCount(), 0);
    EXPECT_EQ(selectionChanged.count(), 1);
    EXPECT_EQ(released.count(), 2);

    // With Ctrl held the band adds to the selection.
    f.select({7});
    f.press({2, 2}, Qt::ControlModifier);
    f.move(f.centre(0), true);
    f.release(f.centre(0));
    EXPECT_EQ(f.model.selectedRows(), (QList<int>{0, 7}));
}

TEST(GridRubberBand, ClaimedPressDragsOnceWithoutBand)
{
    GridFixture f(4);
    QSignalSpy drags(&f.grid, &FGThumbnailCanvas::MouseDrag);
    f.press(f.centre(0));
    f.move(f.centre(0) + QPoint(4, 0), true);
    EXPECT_EQ(drags.count(), 0);
    f.move(f.centre(0) + QPoint(0, 5), true);
    f.move(f.centre(0) + QPoint(50, 50), true);
    EXPECT_EQ(drags.count(), 1);
    EXPECT_FALSE(f.grid.Selecting());
    f.release(f.centre(0) + QPoint(50, 50));
    EXPECT_EQ(f.model.selectedRows(), QList<int>{0});
}

struct KeyCase {
    std::initializer_list<int> before;
    Qt::Key key;
    int after;
};

// The arrows move from the item the keyboard is on (the one picked last: a Ctrl-click among several), selecting
// the item reached alone.
TEST(GridKeys, ArrowsMoveOneSelectionWithinTheItems)
{
    const KeyCase cases[] = {
        {{}, Qt::Key_Right, 0}, {{}, Qt::Key_Left, 0},      {{}, Qt::Key_Up, 0},        {{}, Qt::Key_Down, 3},
        {{5}, Qt::Key_Left, 4}, {{5}, Qt::Key_Up, 1},       {{2}, Qt::Key_Up, 0},       {{9}, Qt::Key_Right, 9},
        {{7}, Qt::Key_Down, 9}, {{2, 6}, Qt::Key_Right, 7}, {{6, 2}, Qt::Key_Right, 3},
    };
    for (const KeyCase& c : cases) {
        GridFixture f(10); // 4 columns
        // Selected, with the keyboard on the last of them (as after a click and Ctrl-clicks).
        f.select(c.before);
        if (c.before.size() > 0)
            QueueCursor::of(f.model).setCurrentRow(*(c.before.end() - 1));
        ASSERT_EQ(f.model.selectedCount(), int(c.before.size()));
        f.clicked.clear();
        f.key(c.key);
        EXPECT_EQ(f.model.selectedRows(), QList<int>{c.after}) << "key " << c.key;
        EXPECT_EQ(f.clicked, QList<int>{c.after});
        EXPECT_EQ(f.clickedAt, QPoint(-1, -1));
    }
}

TEST(GridKeys, MovingOffThePageScrollsAndTellsTheScrollBar)
{
    GridFixture f(10);
    QSignalSpy scrolled(&f.grid, &FGThumbnailCanvas::ScrollValueChanged);
    f.select({5});
    f.key(Qt::Key_Down); // item 9, below the page
    EXPECT_EQ(f.grid.SelectedIndex(), 9);
    EXPECT_EQ(f.grid.FirstVisibleRow(), 1); // row 2 is beyond the maximum of 1
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(scrolled.at(0).at(0).toInt(), 1);
    f.paint();
    EXPECT_EQ(f.grid.Visibles(), range(4, 9));

    f.key(Qt::Key_Left); // item 8 is on the page: no scrolling
    EXPECT_EQ(scrolled.count(), 1);
}

TEST(GridKeys, ArrowOnAnEmptyGridDoesNothing)
{
    GridFixture f(0);
    QSignalSpy changed(&f.grid, &FGThumbnailCanvas::SelectionChanged);
    f.key(Qt::Key_Right);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(f.clicked.isEmpty());
}

TEST(GridPaint, OnlyThePageIsRenderedAndVisible)
{
    GridFixture f(10);
    f.grid.ScrollToRow(1);
    f.paint();
    EXPECT_EQ(f.grid.Visibles(), range(4, 9));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.grid.ThumbnailCell(i)->Visible(), i >= 4) << i;
    EXPECT_EQ(f.origin(4), QPoint(20, 10));
    EXPECT_EQ(f.origin(9), QPoint(220, 230));
}

// While the grid has the keyboard the item the keyboard is on is ringed on the grid's surface, selected or not; the
// ring follows Ctrl and the arrows (which move the current item alone) on the screen, and goes with the keyboard.
TEST(GridPaint, TheCurrentItemIsRingedWhileTheGridHasTheKeyboard)
{
    GridFixture f(10); // 4 columns, 2 rows on the page
    QApplication::setActiveWindow(&f.grid);
    f.click(f.centre(1)); // item 1 selected and current, the grid has the keyboard
    ASSERT_TRUE(f.grid.hasFocus());
    const QColor ring = ViewColours::forPalette(f.grid.palette()).gridFocus;
    ASSERT_NE(ring, f.grid.BackgroundColor);
    // The items ringed: those with the ring's colour a few pixels above the middle of their top edge.
    const auto ringed = [&](const QImage& shown) {
        QList<int> items;
        for (int i = 0; i < 8; ++i) {
            bool found = false;
            for (int dy = 2; dy <= 7; ++dy)
                found |= shown.pixelColor(f.origin(i) + QPoint(80, -dy)) == ring;
            if (found)
                items << i;
        }
        return items;
    };
    EXPECT_EQ(ringed(shownOnScreen(&f.grid)), QList<int>{1});
    f.key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ringed(shownOnScreen(&f.grid)), QList<int>{2});
    f.key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ringed(shownOnScreen(&f.grid)), QList<int>{6});
    EXPECT_EQ(f.model.selectedRows(), QList<int>{1});
    f.grid.clearFocus();
    EXPECT_EQ(ringed(shownOnScreen(&f.grid)), QList<int>{});
}

TEST(GridPaint, RemovalsBelowTheScrollPositionMoveItToTheMaximumAtThePaint)
{
    GridFixture f(12);
    f.grid.ScrollToRow(1);
    QSignalSpy scrolled(&f.grid, &FGThumbnailCanvas::ScrollValueChanged);
    for (int i = 0; i < 5; ++i)
        f.grid.Clear(11 - i);
    f.paint();
    EXPECT_EQ(f.grid.MaxScrollValue(), 0);
    EXPECT_EQ(f.grid.FirstVisibleRow(), 0);
    EXPECT_EQ(f.grid.CurrentScrollValue(), 0);
    EXPECT_EQ(scrolled.count(), 0);
    EXPECT_EQ(f.grid.Visibles(), range(0, 6));
}

TEST(GridPaint, EmptyGridShowsThePlainBackground)
{
    GridFixture f(0);
    const QImage img = f.paint();
    EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0x545454u);
    EXPECT_EQ(img.pixel(400, 200) & 0xFFFFFF, 0x545454u);
}

TEST(GridHover, FollowsThePointerAndRemovals)
{
    GridFixture f(8);
    f.move(f.centre(5), false);
    EXPECT_EQ(f.grid.CurrentThumbnailUnderMouseIndex(), 5);
    EXPECT_TRUE(f.grid.ThumbnailCell(5)->UnderMouse);
    f.move({2, 2}, false);
    EXPECT_EQ(f.grid.CurrentThumbnailUnderMouseIndex(), -1);
    EXPECT_FALSE(f.grid.ThumbnailCell(5)->UnderMouse);

    f.move(f.centre(5), false);
    f.grid.Clear(2); // the hovered item is now item 4
    EXPECT_EQ(f.grid.CurrentThumbnailUnderMouseIndex(), 4);
    EXPECT_TRUE(f.grid.ThumbnailCell(4)->UnderMouse);
    f.grid.Clear(4);
    EXPECT_EQ(f.grid.CurrentThumbnailUnderMouseIndex(), -1);

    ConvertingScope converting(f); // while a batch runs the hover does not change
    f.paint();
    f.move(f.centre(1), false);
    EXPECT_EQ(f.grid.CurrentThumbnailUnderMouseIndex(), -1);
    EXPECT_FALSE(f.grid.ThumbnailCell(1)->UnderMouse);
}

// The pointer moving from cell to cell has those cells painted again, never the whole page.
TEST(GridHover, RepaintsOnlyTheCellsWhoseLookChanged)
{
    GridFixture f(8);
    QCoreApplication::processEvents();
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } log;
    f.grid.installEventFilter(&log);
    const auto cellRect = [&](int i) {
        const BoundsRectangle& b = f.grid.ThumbnailCell(i)->Bounds();
        return QRect(b.Left, b.Top, b.Width, b.Height);
    };
    const struct {
        QPoint at;
        QRegion painted;
    } steps[] = {
        {f.centre(5), QRegion(cellRect(5))},
        {f.centre(5) + QPoint(9, 7), QRegion()}, // within the same cell: nothing to paint
        {f.centre(6), QRegion(cellRect(5)) + cellRect(6)},
        {QPoint(2, 2), QRegion(cellRect(6))}, // off every cell
        {QPoint(3, 3), QRegion()},
    };
    for (const auto& s : steps) {
        log.painted = QRegion();
        f.move(s.at, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(log.painted, s.painted) << s.at.x() << "," << s.at.y();
    }
    // the cell under the pointer does show its icons
    const QImage plain = f.paint().copy(cellRect(2));
    f.move(f.centre(2), false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grid.ThumbnailCell(2)->UnderMouse);
    EXPECT_NE(f.paint().copy(cellRect(2)), plain);
}

TEST(GridRemoval, ClearSelectionKeepsEveryStoreInStep)
{
    GridFixture f(10);
    QSignalSpy counts(&f.grid, &FGThumbnailCanvas::ThumbnailCountChanged);
    f.grid.ClearSelection(); // nothing selected: nothing happens
    EXPECT_EQ(counts.count(), 0);

    f.select({2, 5, 7});
    f.grid.ClearSelection();
    const QList<int> remaining{0, 1, 3, 4, 6, 8, 9};
    ASSERT_EQ(f.grid.ThumbnailCount(), remaining.size());
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().at(0).toInt(), 7);
    EXPECT_EQ(f.grid.SelectionCount(), 0);
    f.paint();
    for (int i = 0; i < remaining.size(); ++i) {
        const int n = remaining[i];
        EXPECT_EQ(f.model.cell(i, colFileName), QStringLiteral("f%1.flac").arg(n));
        EXPECT_EQ(f.model.batchPath(i), QStringLiteral("/music/f%1.flac").arg(n));
        EXPECT_EQ(f.model.ThumbNailCache(i).pixel(0, 0) & 0xFFFFFF, uint(n));
        EXPECT_EQ(f.model.CoverArtCache(i), QStringLiteral("/tmp/cover%1.jpg").arg(n));
        EXPECT_EQ(f.grid.Thumbnails(i)->sourceFile, QStringLiteral("/music/f%1.flac").arg(n));
        if (i < 8) { // the grid's own cell draws the same source
            EXPECT_EQ(f.grid.ThumbnailCell(i)->item.name, QStringLiteral("f%1.flac").arg(n));
        }
    }

    f.select({0, 1, 2, 3, 4, 5, 6});
    f.grid.ClearSelection();
    EXPECT_EQ(f.model.count(), 0);
    EXPECT_TRUE(f.grid.Visibles().isEmpty());
}

TEST(GridRemoval, ClearByIndex)
{
    GridFixture f(3);
    QSignalSpy counts(&f.grid, &FGThumbnailCanvas::ThumbnailCountChanged);
    f.grid.Clear(-1);
    f.grid.Clear(3);
    EXPECT_EQ(counts.count(), 0);
    EXPECT_EQ(f.model.count(), 3);

    // A selected row that goes takes its selection along: no removed row is counted as selected.
    f.select({1});
    f.grid.Clear(1);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(f.grid.SelectionCount(), 0);
    EXPECT_EQ(f.model.cell(1, colFileName), "f2.flac");
    EXPECT_FALSE(f.grid.Visibles().contains(2));
}

// The keys of an item view beside the plain arrows, each from a fresh grid of 10 items in 4 columns and 2 rows
// a page (nothing selected, no current item), made by real keys and clicks: the item each reaches, the
// selection it leaves, the first row on the page; each one raises SelectionChanged once.
TEST(GridKeys, ItemViewKeysMoveInTwoDimensions)
{
    using namespace ViewPresses;
    const auto at = [](int item) { return times(item + 1, Qt::Key_Right); }; // plain Right from nothing: item 0 first
    const struct {
        std::vector<Press> presses;
        int current;
        QList<int> selected;
        int firstRow;
    } cases[] = {
        {at(6) + std::vector{key(Qt::Key_Home)}, 0, {0}, 0},
        {at(2) + std::vector{key(Qt::Key_End)}, 9, {9}, 1},
        {at(0) + std::vector{key(Qt::Key_PageDown)}, 8, {8}, 1},
        {at(1) + std::vector{key(Qt::Key_PageDown)}, 9, {9}, 1},
        {at(9) + std::vector{key(Qt::Key_PageUp)}, 1, {1}, 0},
        // Shift extends from the anchor, along a row or by whole rows.
        {at(1) + times(2, Qt::Key_Right, shift), 3, {1, 2, 3}, 0},
        {at(1) + std::vector{key(Qt::Key_Down, shift)}, 5, {1, 2, 3, 4, 5}, 0},
        {at(5) + std::vector{key(Qt::Key_Up, shift)}, 1, {1, 2, 3, 4, 5}, 0},
        {at(6) + std::vector{key(Qt::Key_End, shift)}, 9, {6, 7, 8, 9}, 1},
        {at(0) + std::vector{key(Qt::Key_Left, shift)}, 0, {0}, 0},
        {std::vector{click(2), key(Qt::Key_Right, shift)}, 3, {2, 3}, 0},
        // Ctrl moves the current item alone; Ctrl+Space selects it as well.
        {at(1) + times(2, Qt::Key_Right, ctrl), 3, {1}, 0},
        {at(1) + std::vector{key(Qt::Key_Down, ctrl)}, 5, {1}, 0},
        {at(1) + times(2, Qt::Key_Right, ctrl) + std::vector{key(Qt::Key_Space, ctrl)}, 3, {1, 3}, 0},
    };
    for (const auto& c : cases) {
        GridFixture f(10);
        ASSERT_EQ(f.grid.layout().Columns, 4);
        ASSERT_EQ(f.grid.layout().Rows, 2);
        const std::string steps = describe(c.presses).toStdString();
        const std::vector<Press> setup(c.presses.begin(), c.presses.end() - 1);
        perform(&f.grid, setup, [&](int item, Qt::KeyboardModifiers m) { f.click(f.centre(item), m); });
        QSignalSpy changed(&f.grid, &FGThumbnailCanvas::SelectionChanged);
        perform(&f.grid, {c.presses.back()}, {});
        EXPECT_EQ(f.grid.CurrentIndex(), c.current) << steps;
        EXPECT_EQ(f.model.selectedRows(), c.selected) << steps;
        EXPECT_EQ(f.grid.FirstVisibleRow(), c.firstRow) << steps;
        EXPECT_EQ(changed.count(), 1) << steps;
    }
}
