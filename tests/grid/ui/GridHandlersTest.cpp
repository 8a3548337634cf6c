/*
 * Drives the grid and its handlers through real Qt events and checks what reaches the queue model,
 * the scroll bar, the zoom slider, the dialogs and the preview player. A test builds a GridFixture
 * first and a GridPage around it second, since the page connects to the fixture's grid. It then
 * clicks or types at positions the last paint recorded and reads the outcome back from the model
 * or from the counters the page's signals raise. Menus are answered by a MenuScript, so its answer
 * has to be set before the click that opens the menu. Some labels and tool paths are process-wide,
 * so tests that depend on them set them first.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "TestSupport.h"
#include "queue/PreviewPlayer.h"
#include "app/Translations.h"
#include "app/globalProperties.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"

namespace {
// Positive angles scroll towards the start, negative ones towards the end, with 120 units to a
// notch. sendEvent delivers synchronously, so the new scroll position can be checked right after
// the call.
void wheel(FGThumbnailCanvas& grid, int angleY)
{
    QWheelEvent e(QPointF(100, 100), grid.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, angleY), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&grid, &e);
}

// Records the menu offered and answers with the given entry.
struct MenuScript {
    // One entry per menu opened, in order, so offered[1] is the second menu of a test.
    QList<GridClickMenu::Menu> offered;
    // Read when a menu opens, so it can be changed between clicks. An empty string stands for
    // dismissing the menu.
    QString answer;
    // The chooser keeps a pointer to this object, so the script must still exist whenever the
    // handlers open a menu.
    void install(GridHandlers& h)
    {
        h.menuChooser = [this](const GridClickMenu::Menu& m, const QPoint&) {
            offered << m;
            return answer;
        };
    }
};
} // namespace

TEST(GridScrollBar, MirrorsTheGridInWholeRows)
{
    GridFixture f(8); // 4 x 2: everything fits
    GridPage page(f);
    EXPECT_TRUE(page.scrollBar.isHidden());

    // Nine items in 4 columns need 3 rows and 2 are visible, so the maximum becomes 3 - 2 = 1.
    f.grid.AddThumbnail(GridFixture::row(8)); // a row no longer fits
    EXPECT_FALSE(page.scrollBar.isHidden());
    EXPECT_EQ(page.scrollBar.maximum(), 1);
    EXPECT_EQ(page.scrollBar.pageStep(), 1);

    wheel(f.grid, -120); // one notch towards the end
    EXPECT_EQ(f.grid.FirstVisibleRow(), 1);
    EXPECT_EQ(page.scrollBar.value(), 1);
    // Three notches back with a single row left to go: the position stops at 0 instead of turning
    // negative.
    wheel(f.grid, 360);
    EXPECT_EQ(f.grid.FirstVisibleRow(), 0);
    EXPECT_EQ(page.scrollBar.value(), 0);

    page.scrollBar.setValue(1); // the user moves the knob
    EXPECT_EQ(f.grid.FirstVisibleRow(), 1);

    // With its own scrolling off, the grid hands the wheel to the callback and stays on row 1,
    // although a notch back would otherwise reach row 0.
    f.grid.AllowMouseWheelScrolling = false;
    bool asked = false;
    f.grid.onMouseWheel = [&](int, int, int, int) { return asked = true; };
    wheel(f.grid, 120);
    EXPECT_TRUE(asked);
    EXPECT_EQ(f.grid.FirstVisibleRow(), 1);
}

TEST(GridScrollBar, ZoomKeepsTheFirstItemInViewAndMovesTheKnob)
{
    GridFixture f(40);
    GridPage page(f);
    // 40 items in 4 columns make 10 rows, of which 2 are visible, so the last first row is 8.
    EXPECT_EQ(page.scrollBar.maximum(), 8);
    page.scrollBar.setValue(3); // first visible item 12
    EXPECT_EQ(f.grid.FirstVisibleRow(), 3);

    // 12 / 5 = 2 gives the new first row. The 40 items now fill 8 rows, so the maximum drops to 8
    // - 2 = 6.
    page.zoom.setValue(150); // 5 columns: item 12 is in row 2
    EXPECT_EQ(f.grid.CellSize(), 150);
    EXPECT_EQ(f.grid.layout().Columns, 5);
    EXPECT_EQ(f.grid.FirstVisibleRow(), 2);
    EXPECT_EQ(page.scrollBar.value(), 2);
    EXPECT_EQ(page.scrollBar.maximum(), 6);

    page.zoom.setValue(300);
    EXPECT_EQ(f.grid.CellSize(), 300);
    EXPECT_EQ(f.grid.layout().Columns, 2);
}

TEST(GridKeysInWindow, OnePlayingRowKeepsTheWholeSelection)
{
    // Unlike the list, the grid removes nothing while a selected row plays, and names only the lowest one.
    const struct {
        QList<int> playing;
        // The lowest row is the one furthest down the queue: with rows 1 and 3 playing, the
        // message names f3.
        const char* named;
    } cases[] = {{{2}, "f2.flac"}, {{1, 3}, "f3.flac"}};
    for (const auto& c : cases) {
        for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
            // A fresh fixture for each key and case keeps the dialog log and the selection of one
            // round out of the next.
            GridFixture f(5);
            GridPage page(f);
            ScriptedDialogs& dialogs = page.dialogs;
            for (int r : c.playing)
                f.model.setCell(r, colPlaying, "1");
            f.select({1, 2, 3});
            f.key(k);

            // Asserted rather than expected, because log.first() below needs an entry.
            ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1) << c.named;
            EXPECT_EQ(dialogs.log.first().text, QString("\"%1\" cannot be removed!\rYou cannot remove a file while it "
                                                        "is playing.")
                                                    .arg(c.named));
            EXPECT_EQ(f.model.count(), 5) << c.named;
            EXPECT_EQ(f.model.selectedRows(), (QList<int>{1, 2, 3})) << c.named;
            EXPECT_EQ(f.grid.SelectionCount(), 3) << c.named;
        }
    }
}

TEST(GridKeysInWindow, BackspaceAndDeleteRemoveTheSelectionWhenNoneOfItPlays)
{
    for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
        GridFixture f(5);
        GridPage page(f);
        ScriptedDialogs& dialogs = page.dialogs;
        f.model.setCell(0, colPlaying, "1"); // playing, but not selected
        f.select({1, 3});
        f.key(k);

        EXPECT_TRUE(dialogs.log.isEmpty());
        ASSERT_EQ(f.model.count(), 3);
        // The rows left close up: old rows 0, 2 and 4 become 0, 1 and 2. Had row 1 gone first
        // without adjusting index 3, f4 would be lost instead of f3.
        EXPECT_EQ(f.model.cell(0, colFileName), "f0.flac");
        EXPECT_EQ(f.model.cell(1, colFileName), "f2.flac");
        EXPECT_EQ(f.model.cell(2, colFileName), "f4.flac");
        EXPECT_EQ(f.grid.SelectionCount(), 0);
        // Two rows went in one key press, yet each signal comes once for the whole removal, not
        // once per row.
        EXPECT_EQ(page.countRefreshes, 1);
        EXPECT_EQ(page.dropViewChecks, 1);

        // Nothing selected: nothing goes, the label is still refreshed.
        f.key(k);
        EXPECT_EQ(f.model.count(), 3);
        EXPECT_EQ(page.countRefreshes, 2);
    }
}

TEST(GridKeysInWindow, CtrlASelectsEveryRow)
{
    GridFixture f(5);
    GridPage page(f);
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.grid.SelectionCount(), 5);
    EXPECT_EQ(page.countRefreshes, 1);
    // Cleared so that the second shortcut has to select the rows again; otherwise the count of 5
    // would prove nothing.
    f.model.clearSelection();
    f.key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.grid.SelectionCount(), 5);
}

TEST(GridClickMenu, InfoButtonOpensTheSheetForOneCell)
{
    GridFixture f(6);
    GridPage page(f);
    // Set beforehand so that the check below shows opening the sheet resets it.
    globalProperties::coverartIsChanged = true;
    f.click(f.infoButton(3));
    EXPECT_EQ(f.model.selectedRows(), QList<int>{3});
    EXPECT_EQ(page.sheetsShown, 1);
    EXPECT_FALSE(globalProperties::coverartIsChanged);

    f.click(f.centre(3)); // the cell's body opens nothing
    EXPECT_EQ(page.sheetsShown, 1);

    f.click(f.infoButton(4), Qt::ControlModifier); // two selected: nothing opens, the press is claimed
    EXPECT_EQ(f.grid.SelectionCount(), 2);
    EXPECT_EQ(page.sheetsShown, 1);
    EXPECT_FALSE(f.grid.Selecting());
}

TEST(GridClickMenu, KeysDoNotPressTheButtonsUnderThePointer)
{
    GridFixture f(6);
    GridPage page(f);
    MenuScript menu;
    menu.install(page.handlers);
    // The pointer rests on the info button of the very cell that Left moves to, from 2 to 1. The
    // second half does the same with the menu button of cell 2.
    f.move(f.infoButton(1), false);
    f.select({2});
    f.key(Qt::Key_Left);
    f.move(f.menuButton(2), false);
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.grid.SelectedIndex(), 2);
    EXPECT_EQ(page.sheetsShown, 0);
    EXPECT_TRUE(menu.offered.isEmpty());
}

TEST(GridClickMenu, MenuRevealsAndChoosesTheRowsCodec)
{
    globalProperties::textPlay = Translations::_Play();
    GridFixture f(4);
    GridPage page(f);
    RecordingSystemActions& actions = page.actions;
    MenuScript menu;
    menu.install(page.handlers);

    menu.answer = "AAC";
    f.click(f.menuButton(1));
    ASSERT_EQ(menu.offered.size(), 1);
    EXPECT_EQ(menu.offered[0].entries, (QStringList{"Reveal in Finder", "Play Track", "-", "Encode to"}));
    EXPECT_EQ(menu.offered[0].encodeTo.first(), "Default");
    EXPECT_EQ(menu.offered[0].encodeTo.last(), "WAVPACK");
    // The row has no override yet, so the check mark sits on the first entry, "Default".
    EXPECT_EQ(menu.offered[0].checked, 0);
    EXPECT_EQ(f.model.cell(1, colCodecOverride), "AAC");

    menu.answer = "Default";
    f.click(f.menuButton(1));
    // The menu was built before its answer took effect, so it still marks AAC, while the cell is
    // already empty.
    EXPECT_EQ(menu.offered[1].checked, menu.offered[1].encodeTo.indexOf("AAC"));
    EXPECT_EQ(f.model.cell(1, colCodecOverride), "");

    menu.answer = ""; // dismissed
    // A value other than empty tells dismissing apart from choosing "Default", which would clear
    // the cell.
    f.model.setCell(1, colCodecOverride, "FLAC");
    f.click(f.menuButton(1));
    EXPECT_EQ(f.model.cell(1, colCodecOverride), "FLAC");

    menu.answer = "Reveal in Finder";
    f.click(f.menuButton(1));
    EXPECT_EQ(actions.revealed, QStringList{"/music/f1.flac"});
}

TEST(GridClickMenu, ActsOnTheClickedRowWhenRowsShareASource)
{
    GridFixture f(0);
    for (int i = 0; i < 3; ++i) {
        QueueRow r = GridFixture::row(i);
        r.sourcePath = r.gridItem.sourceFile = r[colSourcePath] = "/music/image.flac"; // tracks of one CUE image
        f.grid.AddThumbnail(r);
    }
    // The fixture painted while it was still empty, so these cells need a paint before their
    // button positions can be clicked.
    f.paint();
    GridPage page(f);
    MenuScript menu;
    menu.install(page.handlers);
    menu.answer = "OPUS";
    // With one path for three rows, a lookup by path could land on row 2; the choice must go to
    // the index clicked.
    f.click(f.menuButton(0));
    EXPECT_EQ(f.model.cell(0, colCodecOverride), "OPUS");
    EXPECT_EQ(f.model.cell(2, colCodecOverride), "");
}

TEST(GridClickMenu, RefusedWhileConverting)
{
    GridFixture f(4);
    GridPage page(f);
    ScriptedDialogs& dialogs = page.dialogs;
    MenuScript menu;
    menu.install(page.handlers);
    menu.answer = "MP3";
    // Selected before the batch starts, so Backspace has a row it could remove and Ctrl+A would
    // have to raise the count from 1 to 4.
    f.model.setSelected(1, true);
    // Flips the flag that the grid, the handlers and the preview query through their callbacks.
    ConvertingScope converting(f);

    EXPECT_FALSE(page.handlers.MyCanvas_ClickedThumbnail(1, false, 0, 0));
    f.click(f.menuButton(1));
    f.click(f.infoButton(1));
    EXPECT_TRUE(menu.offered.isEmpty());
    EXPECT_EQ(page.sheetsShown, 0);
    EXPECT_EQ(f.model.cell(1, colCodecOverride), "");

    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.model.count(), 4);
    EXPECT_EQ(f.grid.SelectionCount(), 1);
    // The refusal is silent: no message appears for the keys or the clicks.
    EXPECT_EQ(dialogs.log.size(), 0);
}

TEST(GridClickMenu, PlayEntryStartsAndStopsThePreview)
{
    QTemporaryDir dir;
    ToolPaths::setToolOverride("mplayer", TestSupport::writeScript(dir.filePath("mplayer"), "exec sleep 30\n"));
    globalProperties::textPlay = Translations::_Play();
    {
        // The inner block destroys the page and its preview before the tool override is cleared
        // and the script's directory is removed.
        GridFixture f(3);
        QueueModel& queue = f.model;
        GridPage page(f);
        MenuScript menu;
        menu.install(page.handlers);

        menu.answer = "Play Track";
        f.click(f.menuButton(2));
        EXPECT_EQ(queue.cell(2, colPlaying), "1");
        EXPECT_TRUE(page.preview.isPlaying());
        EXPECT_EQ(globalProperties::textPlay, "Stop Playing");

        menu.answer = "Stop Playing";
        f.click(f.menuButton(2));
        ASSERT_EQ(menu.offered.size(), 2);
        EXPECT_EQ(menu.offered[1].entries[1], "Stop Playing");
        // The player process ends asynchronously, so the event loop has to run before the playing
        // cell and the label are checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page.preview.isPlaying(); }, 30000));
        EXPECT_FALSE(page.preview.isPlaying());
        EXPECT_EQ(queue.cell(2, colPlaying), "0");
        EXPECT_EQ(globalProperties::textPlay, "Play Track");
    }
    ToolPaths::clearToolOverrides();
}
