#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/Resources.h"
#include "app/ViewColours.h"
#include "app/globalProperties.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/ProgressOverlay.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"
#include "convert/JobScheduler.h"
#include "queue/PreviewPlayer.h"
#include "ui/ShownOnScreen.h"
#include "ui/ViewPresses.h"

namespace {
struct ListFixture {
    QueueModel model;
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    JobScheduler scheduler{model, dialogs, actions};
    PreviewPlayer preview{model, {}};
    ListboxCanvas list{nullptr, model, preview, scheduler, dialogs, actions};
    explicit ListFixture(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            QueueRow r = QueueRow::blank();
            r[colFileName] = QStringLiteral("f%1.flac").arg(i);
            r[colSourceFolder] = QStringLiteral("/music");
            r[colSourceCodec] = "FLAC";
            r[colDefaultCodec] = "MP3";
            model.appendRow(r);
        }
        list.resize(731, 384);
        list.show();
        list.grab(); // paints once, which records the row width
    }
    QPoint inRow(int row, int x, int y) const { return QPoint(x, (row - list.firstVisibleRow()) * 83 + y); }
    void click(int row, int x, int y) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, inRow(row, x, y)); }
    // A click as the pointer makes it: sent to the window at that place, Qt finds the widget under it.
    void clickThroughWindow(int row, int x, int y)
    {
        QWidget* top = list.window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, list.viewport()->mapTo(top, inRow(row, x, y)));
    }
};
} // namespace

TEST(ListboxCanvas, PaintRecordsTheRowWidthAndClicksHitTheZones)
{
    ListFixture f(3);
    RecordingSystemActions& actions = f.actions;
    EXPECT_EQ(f.list.realX(), f.list.viewport()->width());

    f.click(1, 17, 42); // check box
    EXPECT_EQ(f.model.cell(1, colChecked), "0");
    EXPECT_EQ(f.model.selectedCount(), 0); // a hot zone does not select
    f.click(1, 17, 20);                    // reveal source
    EXPECT_EQ(actions.revealed, QStringList{"/music/f1.flac"});

    int offered = -2;
    f.list.setCodecMenuChooser([&](int checked) {
        offered = checked;
        return 3; // FLAC
    });
    f.click(2, f.list.realX() - 10, 12);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(f.model.cell(2, colCodecOverride), "FLAC");
    f.list.setCodecMenuChooser([](int) { return -1; }); // dismissed: nothing changes
    f.click(2, f.list.realX() - 10, 12);
    EXPECT_EQ(f.model.cell(2, colCodecOverride), "FLAC");

    // The right-hand reveal place of a row without output is an ordinary click: it selects.
    f.click(0, f.list.realX() - 10, 65);
    EXPECT_TRUE(f.model.isSelected(0));
    EXPECT_TRUE(actions.revealed.size() == 1);
}

TEST(ListboxCanvas, RightHandButtonsTakeClicksUnderTheFadedScroller)
{
    ListFixture f(10);
    RecordingSystemActions& actions = f.actions;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.list));
    f.model.setCell(3, colOutputPath, QStringLiteral("/out/f3.mp3"));
    int menus = 0;
    f.list.setCodecMenuChooser([&](int) {
        ++menus;
        return -1;
    });
    f.list.ListboxCanvas_MouseWheel(249); // rows 3 on at the top; the scroller shows
    ASSERT_EQ(f.list.firstVisibleRow(), 3);
    QMetaObject::invokeMethod(f.list.TimerScrollbar(), "timeout"); // … and fades a second later
    ASSERT_EQ(f.list.scrollercanvas1()->alpha(), 0.0);

    // Both buttons, at points under the scroller's strip along the right edge.
    const int underScroller = f.list.realX() - 4;
    ASSERT_GE(underScroller, f.list.scrollercanvas1()->x());
    f.clickThroughWindow(3, underScroller, 12); // codec pop-up
    EXPECT_EQ(menus, 1);
    f.clickThroughWindow(3, underScroller, 65); // reveal the converted file
    EXPECT_EQ(actions.revealed, QStringList{"/out/f3.mp3"});
    EXPECT_EQ(f.list.firstVisibleRow(), 3); // the list did not jump
    EXPECT_EQ(f.model.selectedCount(), 0);

    // While it shows, the scroller takes presses on its strip: a press near its bottom scrolls down.
    f.list.ListboxCanvas_MouseWheel(0);
    ASSERT_GT(f.list.scrollercanvas1()->alpha(), 0.0);
    f.clickThroughWindow(3 + 3, underScroller, 70);
    EXPECT_EQ(menus, 1);
    EXPECT_GT(f.list.firstVisibleRow(), 3);
}

TEST(ListboxCanvas, ScrollerWithNothingToScrollLetsClicksThrough)
{
    ListFixture f(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.list));
    int menus = 0;
    f.list.setCodecMenuChooser([&](int) {
        ++menus;
        return -1;
    });
    f.list.flashScroller(); // shown, but the rows fit
    f.clickThroughWindow(1, f.list.realX() - 4, 12);
    EXPECT_EQ(menus, 1);
}

TEST(ListboxCanvas, RowsReachScreenReadersAndTooltipsByTheirDescription)
{
    ListFixture f(4);
    f.model.setCell(1, colArtist, "Nova");
    f.model.setCell(1, colTitle, "Rain");
    f.model.setCell(2, colChecked, "0");
    f.model.setCell(2, colConverted, "1");
    f.model.setCell(3, colPlaying, "1");
    f.model.setCell(3, colProgress, "42");
    f.model.setSelected(2, true);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&f.list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Queue");
    ASSERT_EQ(list->childCount(), 4);
    const QString texts[] = {
        "f0.flac. No tags. FLAC to MP3. Checked.",
        "f1.flac. Artist: Nova, Title: Rain. FLAC to MP3. Checked.",
        "f2.flac. No tags. FLAC to MP3. Not checked, Converted.",
        "f3.flac. No tags. FLAC to MP3. Checked, 42 % done, Playing.",
    };
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* row = list->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), texts[i]);
        EXPECT_EQ(row->state().selected, i == 2);
        EXPECT_EQ(row->parent(), list);
        EXPECT_EQ(list->indexOfChild(row), i);
        // Where the row is drawn, and what the pointer finds there.
        const QRect drawn(f.list.viewport()->mapToGlobal(QPoint(0, i * 83)), QSize(f.list.viewport()->width(), 83));
        EXPECT_EQ(row->rect(), drawn);
        EXPECT_EQ(list->childAt(drawn.center().x(), drawn.center().y()), row);

        // The tooltip says the same.
        QHelpEvent tip(QEvent::ToolTip, f.inRow(i, 300, 40), f.list.viewport()->mapToGlobal(f.inRow(i, 300, 40)));
        QCoreApplication::sendEvent(f.list.viewport(), &tip);
        EXPECT_EQ(QToolTip::text(), texts[i]);
    }

    // A reader's handle stays with its row when rows above it go.
    QAccessibleInterface* second = list->child(1);
    f.model.removeRowAt(0);
    EXPECT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->indexOfChild(second), 0);
    EXPECT_EQ(second->text(QAccessible::Name), texts[1]);
    f.model.removeRowAt(0);
    EXPECT_FALSE(second->isValid());
    QToolTip::hideText();
}

TEST(ListboxCanvas, ScreensAtTwiceTheScaleGetTheDoubleSizePictures)
{
    ListFixture f(1);
    QImage shot(f.list.viewport()->size() * 2, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(2.0);
    shot.fill(Qt::black);
    f.list.viewport()->render(&shot);
    // The source's reveal button at (6, 12): every opaque pixel of the double-size picture lands one to one.
    const QImage sharp = Resources::OpenButton(2.0).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(sharp.width(), 2 * Resources::OpenButton().width());
    int opaque = 0;
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            if (qAlpha(sharp.pixel(x, y)) == 255) {
                ++opaque;
                ASSERT_EQ(QColor(shot.pixel(12 + x, 24 + y)), QColor(sharp.pixel(x, y))) << x << "," << y;
            }
    EXPECT_GT(opaque, 100); // the button itself, not just a few pixels
}

TEST(ListboxCanvas, CodecChosenWhileRowsGoReachesTheClickedRow)
{
    ListFixture f(4);
    // Rows before the clicked one go while its menu is open (a CD import that gives up removes its rows).
    f.list.setCodecMenuChooser([&](int) {
        f.model.removeRowsAt({0, 1});
        return 3; // FLAC
    });
    f.click(2, f.list.realX() - 10, 12);
    ASSERT_EQ(f.model.count(), 2);
    EXPECT_EQ(f.model.cell(0, colFileName), "f2.flac");
    EXPECT_EQ(f.model.cell(0, colCodecOverride), "FLAC");
    EXPECT_EQ(f.model.cell(1, colCodecOverride), "");

    // The clicked row itself is gone: the row now in its place is left alone.
    f.list.setCodecMenuChooser([&](int) {
        f.model.removeRowAt(0);
        return 2; // AAC
    });
    f.click(0, f.list.realX() - 10, 12);
    ASSERT_EQ(f.model.count(), 1);
    EXPECT_EQ(f.model.cell(0, colFileName), "f3.flac");
    EXPECT_EQ(f.model.cell(0, colCodecOverride), "");
}

TEST(ListboxCanvas, BackspaceAndDeleteRemoveSelectedButPlayingRows)
{
    for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
        ListFixture f(5);
        ScriptedDialogs& dialogs = f.dialogs;
        for (int i : {0, 2, 4})
            f.model.setSelected(i, true);
        f.model.setCell(2, colPlaying, "1");
        QTest::keyClick(&f.list, k);
        EXPECT_EQ(f.model.count(), 3);
        EXPECT_EQ(f.model.cell(1, colFileName), "f2.flac");
        EXPECT_FALSE(f.model.isSelected(1));
        EXPECT_EQ(dialogs.countOf(Dialogs::Message), 1);

        f.scheduler.setConverting(true);
        f.model.selectAll();
        QTest::keyClick(&f.list, k);
        f.scheduler.setConverting(false);
        EXPECT_EQ(f.model.count(), 3);
    }
}

TEST(ListboxCanvas, CtrlASelectsAll)
{
    ListFixture f(4);
    QTest::keyClick(&f.list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.model.selectedCount(), 4);
}

TEST(ListboxCanvas, WheelMovesTheOverlayScrollerOnlyWhenRowsOverflow)
{
    ListFixture small(2);
    EXPECT_FALSE(small.list.ListboxCanvas_MouseWheel(100));

    ListFixture f(10);
    ASSERT_TRUE(f.list.ListboxCanvas_MouseWheel(249));
    EXPECT_EQ(f.list.firstVisibleRow(), 3);
    EXPECT_DOUBLE_EQ(f.list.scrollercanvas1()->alpha(), 1.0);
    EXPECT_TRUE(f.list.TimerScrollbar()->isActive());
    f.list.ListboxCanvas_MouseWheel(-1);
    EXPECT_EQ(f.list.firstVisibleRow(), 2);

    f.list.useStandardScrollBar();
    EXPECT_FALSE(f.list.ListboxCanvas_MouseWheel(100));
}

TEST(ListboxCanvas, LargeQueuePaintsOnlyVisibleRows)
{
    ListFixture f(5000);
    f.list.setFirstVisibleRow(4990);
    const QImage shot = f.list.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_GE(f.list.firstVisibleRow(), 4990 - 5);
    // A click lands on the row under the pointer.
    f.click(f.list.firstVisibleRow() + 1, 300, 40);
    EXPECT_TRUE(f.model.isSelected(f.list.firstVisibleRow() + 1));
}

TEST(ProgressOverlay, BarFollowsTheShareOfWorkAndSurvivesAZeroTotal)
{
    ProgressOverlay o(ProgressOverlay::Kind::Conversion);
    o.setProgress(100, 400);
    EXPECT_EQ(o.barLength(), 75);
    o.setProgress(5, 0);
    EXPECT_EQ(o.barLength(), 0);
    o.setText("Converting File 3 of 12");
    EXPECT_FALSE(o.grab().isNull());
}

// The row's check box and play button answer keys: Space sets the selected rows' boxes, all alike, to the state
// opposite to the first one's; Return plays the first selected row, as its play button does.
TEST(ListboxCanvas, SpaceTogglesTheSelectedChecksAndReturnPlaysTheRow)
{
    const struct {
        const char* what;
        QList<int> checked; // rows checked before, of four
        QList<int> selected;
        QList<int> after; // rows checked after Space
    } cases[] = {
        {"one row unchecks", {0, 1, 2, 3}, {1}, {0, 2, 3}},
        {"all follow the first: checked", {0, 1, 2, 3}, {1, 2}, {0, 3}},
        {"all follow the first: unchecked", {0, 2}, {1, 2}, {0, 1, 2}},
        {"nothing selected changes nothing", {0}, {}, {0}},
    };
    for (const auto& c : cases) {
        ListFixture f(4);
        for (int i = 0; i < 4; ++i)
            f.model.setCell(i, colChecked, c.checked.contains(i) ? "1" : "0");
        for (int i : c.selected)
            f.model.setSelected(i, true);
        QTest::keyClick(&f.list, Qt::Key_Space);
        QList<int> after;
        for (int i = 0; i < 4; ++i) {
            if (f.model.cell(i, colChecked) == "1")
                after << i;
        }
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(f.model.selectedRows(), c.selected) << c.what; // the selection stays
    }

    // Return: the first selected row plays, through the real player (a stand-in that records its arguments).
    QTemporaryDir dir;
    // The arguments are written aside and renamed, so that "args" is whole once it exists.
    ToolPaths::setToolOverride("mplayer",
                               TestSupport::writeScript(dir.filePath("mplayer"),
                                                        "d=\"$(dirname \"$0\")\"\necho \"$@\" > \"$d/args.part\"\n"
                                                        "mv \"$d/args.part\" \"$d/args\"\nexec sleep 30\n"));
    QueueModel q;
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    JobScheduler scheduler(q, dialogs, actions);
    PreviewPlayer preview(q, BatchRunning([&] { return scheduler.isConverting(); }));
    for (int i = 0; i < 3; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QStringLiteral("f%1.flac").arg(i);
        r[colSourceFolder] = dir.path();
        QFile file(dir.filePath(r[colFileName]));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        q.appendRow(r);
    }
    ListboxCanvas list(nullptr, q, preview, scheduler, dialogs, actions);
    list.resize(731, 384);
    list.show();
    q.setSelected(1, true);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(q.cell(1, colPlaying), "1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("args")); }, 10000));
    QFile args(dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_TRUE(args.readAll().contains("f1.flac"));
    preview.stop();
    ToolPaths::clearToolOverrides();
}

// The keys of an item view in the list, each from a fresh list of 10 rows with 4 on a page (nothing selected,
// no current row), made by real keys and clicks: the row the last key or click reaches, the selection it leaves,
// where the page then starts; every one of them tells the window the selection may have changed.
TEST(ListboxCanvas, ItemViewKeysMoveTheCurrentRowAndTheSelection)
{
    using namespace ViewPresses;
    const auto at = [](int row) { return times(row + 1, Qt::Key_Down); }; // plain Down from nothing: row 0 first
    const struct {
        std::vector<Press> presses;
        int current;
        QList<int> selected;
        int firstVisible;
    } cases[] = {
        {{key(Qt::Key_Down)}, 0, {0}, 0},
        {at(5) + std::vector{key(Qt::Key_Home)}, 0, {0}, 0},
        {at(2) + std::vector{key(Qt::Key_End)}, 9, {9}, 6},
        {at(1) + std::vector{key(Qt::Key_PageDown)}, 5, {5}, 2},
        {at(8) + std::vector{key(Qt::Key_PageDown)}, 9, {9}, 6},
        {at(6) + std::vector{key(Qt::Key_PageUp)}, 2, {2}, 2},
        {at(2) + std::vector{key(Qt::Key_PageUp)}, 0, {0}, 0},
        {at(0) + std::vector{key(Qt::Key_Up)}, 0, {0}, 0},
        {at(9) + std::vector{key(Qt::Key_Down)}, 9, {9}, 6},
        // Shift extends from the anchor, and back over it.
        {at(2) + times(2, Qt::Key_Down, shift), 4, {2, 3, 4}, 1},
        {at(2) + std::vector{key(Qt::Key_Down, shift)} + times(2, Qt::Key_Up, shift), 1, {1, 2}, 0},
        {at(7) + std::vector{key(Qt::Key_End, shift)}, 9, {7, 8, 9}, 6},
        {at(2) + std::vector{key(Qt::Key_Home, shift)}, 0, {0, 1, 2}, 0},
        {at(1) + std::vector{key(Qt::Key_PageDown, shift)}, 5, {1, 2, 3, 4, 5}, 2},
        {std::vector{click(1), click(3, shift), key(Qt::Key_Down, shift)}, 4, {1, 2, 3, 4}, 1},
        // Ctrl moves the current row alone; Ctrl+Space selects and deselects it, and anchors Shift there.
        {at(2) + times(2, Qt::Key_Down, ctrl), 4, {2}, 1},
        {at(2) + times(2, Qt::Key_Down, ctrl) + std::vector{key(Qt::Key_Space, ctrl)}, 4, {2, 4}, 1},
        {at(2) + std::vector{key(Qt::Key_Space, ctrl), key(Qt::Key_Space, ctrl)}, 2, {2}, 0},
        // The row selected before Ctrl+Space stays beside the extension, as in Qt's own list.
        {at(2) + std::vector{key(Qt::Key_Down, ctrl), key(Qt::Key_Space, ctrl), key(Qt::Key_Down, shift)},
         4,
         {2, 3, 4},
         1},
        {at(6) + std::vector{key(Qt::Key_Home, ctrl)}, 0, {6}, 0},
        // After Select All the arrows go on from the current row and select it alone.
        {at(3) + std::vector{key(Qt::Key_A, ctrl), key(Qt::Key_Down)}, 4, {4}, 1},
        {at(3) + std::vector{key(Qt::Key_A, ctrl), key(Qt::Key_Up)}, 2, {2}, 0},
        // With nothing selected, Down goes on from the current row.
        {std::vector{click(2), click(2, ctrl), key(Qt::Key_Down)}, 3, {3}, 0},
        // Without an anchor (a fresh list, after Select All, once the anchor's row has gone) a Shift-click selects
        // its row alone and anchors there, and a Shift-key extends from the row it leaves and anchors there.
        {std::vector{click(1, shift), click(3, shift)}, 3, {1, 2, 3}, 0},
        {std::vector{key(Qt::Key_A, ctrl), click(1, shift), click(3, shift)}, 3, {1, 2, 3}, 0},
        {std::vector{click(2), key(Qt::Key_Delete), click(1, shift), click(3, shift)}, 3, {1, 2, 3}, 0},
        {std::vector{key(Qt::Key_A, ctrl), key(Qt::Key_Down, shift), key(Qt::Key_Down, shift)}, 2, {0, 1, 2}, 0},
    };
    for (const auto& c : cases) {
        ListFixture f(10);
        ASSERT_EQ(f.list.viewport()->height() / 83, 4);
        const QString steps = describe(c.presses);
        const std::vector<Press> setup(c.presses.begin(), c.presses.end() - 1);
        const auto clickRow = [&](int row, Qt::KeyboardModifiers m) {
            QTest::mouseClick(f.list.viewport(), Qt::LeftButton, m, f.inRow(row, 300, 40));
        };
        perform(&f.list, setup, clickRow);
        QSignalSpy changed(&f.list, &ListboxCanvas::ListboxCanvas_Change);
        perform(&f.list, {c.presses.back()}, clickRow);
        EXPECT_EQ(f.list.currentRow(), c.current) << steps.toStdString();
        EXPECT_EQ(f.model.selectedRows(), c.selected) << steps.toStdString();
        EXPECT_EQ(f.list.firstVisibleRow(), c.firstVisible) << steps.toStdString();
        EXPECT_EQ(changed.count(), 1) << steps.toStdString();
    }
}

// The current row's outline follows the keyboard on the screen. Ctrl and a key move the current row alone, the
// selection and the page staying as they were: the outline leaves the row it was on and shows on the row reached,
// on each row of the page in the colour of that row's look.
TEST(ListboxCanvas, TheCurrentRowsOutlineFollowsCtrlMovesOnTheScreen)
{
    using namespace ViewPresses;
    const struct {
        std::vector<Press> presses;
        int current;
    } cases[] = {
        {{key(Qt::Key_Down, ctrl)}, 2},
        {times(2, Qt::Key_Down, ctrl), 3},
        {{key(Qt::Key_Up, ctrl)}, 0},
        {{key(Qt::Key_Down, ctrl), key(Qt::Key_Home, ctrl)}, 0},
        {{key(Qt::Key_Down, ctrl), key(Qt::Key_Up, ctrl)}, 1},
    };
    for (const auto& c : cases) {
        ListFixture f(10);
        QApplication::setActiveWindow(&f.list);
        f.click(1, 300, 40); // row 1 selected and current, the list has the keyboard
        ASSERT_TRUE(f.list.hasFocus());
        const std::string steps = describe(c.presses).toStdString();
        const ViewColours::Scheme colours = ViewColours::forPalette(f.list.palette());
        ASSERT_NE(colours.row.focus, colours.row.body);
        ASSERT_NE(colours.selectedRow.focus, colours.selectedRow.body);
        shownOnScreen(&f.list); // what the click asked to paint is painted
        perform(&f.list, c.presses, {});
        ASSERT_EQ(f.list.currentRow(), c.current) << steps;
        ASSERT_EQ(f.model.selectedRows(), QList<int>{1}) << steps;
        ASSERT_EQ(f.list.firstVisibleRow(), 0) << steps;

        const QImage shown = shownOnScreen(f.list.viewport());
        ASSERT_FALSE(shown.isNull());
        for (int row = 0; row < 4; ++row) {
            const ViewColours::RowLook& look = row == 1 ? colours.selectedRow : colours.row;
            // Along the row's top edge, inside its light line: the outline, or the row's own fill.
            const QColor seen = shown.pixelColor(f.inRow(row, 300, 2));
            const QColor expected = row == c.current ? look.focus : look.body;
            EXPECT_EQ(seen.name(), expected.name()) << steps << ", row " << row;
        }
    }
}

// A row's progress bar is a part of the row a reader finds where the row is: showing while its row is on the
// list's page, and left out as the row is when it is scrolled away.
TEST(ListboxCanvas, ARowsProgressBarShowsWhereItsRowDoes)
{
    ListFixture f(12);
    for (int i = 0; i < 12; ++i)
        f.model.setCell(i, colProgress, QStringLiteral("40.0"));
    QAccessibleInterface* queue = QAccessible::queryAccessibleInterface(&f.list);
    ASSERT_NE(queue, nullptr);
    const auto bar = [queue](int row) {
        QAccessibleInterface* item = queue->child(row);
        return item && item->childCount() == 1 ? item->child(0) : nullptr;
    };
    const int lastOnPage = f.list.viewport()->height() / 83 - 1;
    const struct {
        int row;
        bool showing;
    } cases[] = {{0, true}, {lastOnPage, true}, {11, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QAccessibleInterface* item = queue->child(c.row);
        QAccessibleInterface* progress = bar(c.row);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->role(), QAccessible::ProgressBar);
        EXPECT_EQ(progress->parent(), item);
        const QAccessible::State s = progress->state();
        EXPECT_EQ(!s.invisible && !s.offscreen, c.showing);
        EXPECT_EQ(item->state().invisible, s.invisible);
        if (c.showing) {
            EXPECT_FALSE(progress->rect().isEmpty());
            EXPECT_TRUE(item->rect().contains(progress->rect()));
        }
    }
}

// Shift with a key or a click after Ctrl-clicks and Ctrl moves selects as Qt's own list does with the same presses:
// the rows picked before stay selected beside the range from the anchor, and the keyboard ends on the same row.
TEST(ListboxCanvas, ExtendsTheSelectionAsQtsOwnListDoes)
{
    using namespace ViewPresses;
    const std::vector<std::vector<Press>> cases = {
        {click(1), click(3, ctrl), key(Qt::Key_Down, shift)},
        {click(1), click(3, ctrl), key(Qt::Key_Down, shift), key(Qt::Key_Down, shift), key(Qt::Key_Up, shift),
         key(Qt::Key_Up, shift), key(Qt::Key_Up, shift)},
        {click(5), click(2, ctrl), key(Qt::Key_Up, shift)},
        {click(1), click(3, ctrl), click(5, shift)},
        {click(1), click(3, ctrl), click(5, shift), click(0, shift)},
        {click(1), click(4, ctrl), click(4, ctrl), key(Qt::Key_Down, shift)},
        {click(2), key(Qt::Key_Down, ctrl), key(Qt::Key_Space, ctrl), key(Qt::Key_Down, shift)},
        {click(2), key(Qt::Key_Down, ctrl), key(Qt::Key_Down, ctrl), key(Qt::Key_Down, shift)},
        {click(0), key(Qt::Key_Down, shift), key(Qt::Key_Down, shift), click(6, ctrl), key(Qt::Key_Up, shift)},
        {click(3), key(Qt::Key_End, shift), click(5, ctrl), key(Qt::Key_Home, shift)},
        {click(1), key(Qt::Key_A, ctrl), key(Qt::Key_Down, shift)},
        {click(4), click(6, ctrl), key(Qt::Key_Down), key(Qt::Key_Down, shift)},
    };
    for (const std::vector<Press>& presses : cases) {
        const std::string steps = describe(presses).toStdString();
        ListFixture f(8);
        f.list.resize(731, 8 * 83);
        QListWidget qt;
        qt.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < 8; ++i)
            qt.addItem(QStringLiteral("row %1").arg(i));
        qt.resize(300, 400);
        qt.show();
        perform(&f.list, presses, [&](int row, Qt::KeyboardModifiers m) {
            QTest::mouseClick(f.list.viewport(), Qt::LeftButton, m, f.inRow(row, 300, 40));
        });
        perform(&qt, presses, [&](int row, Qt::KeyboardModifiers m) {
            QTest::mouseClick(qt.viewport(), Qt::LeftButton, m, qt.visualItemRect(qt.item(row)).center());
        });
        QList<int> qtSelected;
        for (int i = 0; i < qt.count(); ++i)
            if (qt.item(i)->isSelected())
                qtSelected << i;
        EXPECT_EQ(f.model.selectedRows(), qtSelected) << steps;
        EXPECT_EQ(f.list.currentRow(), qt.currentRow()) << steps;
    }
}
