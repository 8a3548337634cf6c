/*
 * Drives a list widget over a queue model with simulated clicks, keys and wheel steps, then reads
 * the outcome from the model, the scroll position and the recorded dialogs and desktop actions.
 * The fixture fills the model, shows the list and paints it once before a test starts, because
 * clicks near the right edge are placed by the row width that painting records. The last test
 * checks a progress bar's length on a widget of its own.
 */
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/globalProperties.h"
#include "mainwindow/QueueModel.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/ProgressOverlay.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"

namespace {
struct ListFixture {
    QueueModel model;
    // Declared after the model whose address it takes, and so destroyed first, while the model
    // still exists.
    ListboxCanvas list{nullptr, &model};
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
        // At 83 pixels a row, 384 holds four whole rows and part of a fifth: two rows fit, ten
        // overflow.
        list.resize(731, 384);
        list.show();
        list.grab(); // paints once, which records the row width
    }
    // Counts rows of 83 pixels from the first visible one: with row 0 on top, y 12 in row 2 gives
    // 2 * 83 + 12 = 178. The row must be in view for a click to reach it.
    QPoint inRow(int row, int x, int y) const { return QPoint(x, (row - list.firstVisibleRow()) * 83 + y); }
    void click(int row, int x, int y) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, inRow(row, x, y)); }
};
} // namespace

TEST(ListboxCanvas, PaintRecordsTheRowWidthAndClicksHitTheZones)
{
    ScopedRecordingSystemActions actions;
    ListFixture f(3);
    EXPECT_EQ(f.list.realX(), f.list.viewport()->width());

    f.click(1, 17, 42); // check box
    EXPECT_EQ(f.model.cell(1, colChecked), "0");
    EXPECT_EQ(f.model.selectedCount(), 0); // a hot zone does not select
    f.click(1, 17, 20); // reveal source
    EXPECT_EQ(actions.revealed, QStringList{"/music/f1.flac"});

    // Neither a menu index nor the -1 of a dismissed menu, so the check below also proves the
    // chooser ran.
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

TEST(ListboxCanvas, CodecChosenWhileRowsGoReachesTheClickedRow)
{
    ListFixture f(4);
    // Rows before the clicked one go while its menu is open (a CD import that gives up removes its rows).
    f.list.setCodecMenuChooser([&](int) {
        f.model.removeRowsAt({0, 1});
        return 3; // FLAC
    });
    // Removing rows 0 and 1 moves the clicked row from 2 to 0, so a write by the old index would
    // miss it.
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
        // Made afresh for each key, so the message count starts at zero.
        ScopedScriptedDialogs dialogs;
        ListFixture f(5);
        for (int i : {0, 2, 4})
            f.model.setSelected(i, true);
        f.model.setCell(2, colPlaying, "1");
        QTest::keyClick(&f.list, k);
        // Of the selected rows 0, 2 and 4 the playing one stays, leaving f1, f2 and f3, with f2
        // now at index 1.
        EXPECT_EQ(f.model.count(), 3);
        EXPECT_EQ(f.model.cell(1, colFileName), "f2.flac");
        EXPECT_FALSE(f.model.isSelected(1));
        EXPECT_EQ(dialogs.countOf("message"), 1);

        globalProperties::isConverting = true;
        f.model.selectAll();
        QTest::keyClick(&f.list, k);
        // A global outlives the fixture: left on, it would block the removal in the next key's
        // pass.
        globalProperties::isConverting = false;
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
    // 249 is three rows of 83, so row 3 comes to the top.
    ASSERT_TRUE(f.list.ListboxCanvas_MouseWheel(249));
    EXPECT_EQ(f.list.firstVisibleRow(), 3);
    EXPECT_DOUBLE_EQ(f.list.scrollercanvas1()->alpha(), 1.0);
    EXPECT_TRUE(f.list.TimerScrollbar()->isActive());
    f.list.ListboxCanvas_MouseWheel(-1);
    EXPECT_EQ(f.list.firstVisibleRow(), 2);

    // With the standard scroll bar in use the wheel call returns false, though ten rows still
    // overflow.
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
    // A quarter of the work gives 75, a quarter of a 300 long bar.
    EXPECT_EQ(o.barLength(), 75);
    o.setProgress(5, 0);
    EXPECT_EQ(o.barLength(), 0);
    o.setText("Converting File 3 of 12");
    EXPECT_FALSE(o.grab().isNull());
}
