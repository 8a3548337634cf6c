/*
 * Clicks the toolbar's items and checks what follows in the queue, the dialogs, the drive
 * commands, the global flags and the emitted signals. Rows come from the fixture's addRow, and
 * signals arrive as text in calls. Drive commands stay pending until a test finishes them, which
 * lets it look at the state in between, begin a run or close the window. The dialog log and calls
 * keep growing, so a test with several stages clears them before a stage that counts from nothing.
 */
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include "ToolbarFixture.h"
#include "app/Translations.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarSegments.h"

namespace {

// Reads the file name column alone, for tests that ask which rows are left; the fixture's
// namesInStep compares the other stores too.
QStringList names(const QueueModel& queue)
{
    QStringList out;
    for (int i = 0; i < queue.count(); ++i)
        out << queue.cell(i, colFileName);
    return out;
}

} // namespace

// While a run is active every item refuses, silently, except the convert segment (which then stops the run) and
// the display switch.
TEST_F(ToolbarTest, EveryItemRefusesWhileConvertingExceptConvertAndDisplay)
{
    struct Case {
        const char* name;
        std::function<void()> click;
        QStringList callsWhileConverting;
        int activeView = 0; // globalProperties::activeView afterwards (0: untouched)
    };
    const QList<Case> cases = {
        {"Add", [&] { toolbar->BtAdd()->click(); }, {}},
        {"Metadata", [&] { toolbar->BtMetaData()->click(); }, {}},
        {"Import CD", [&] { toolbar->BtCD()->click(); }, {}},
        {"Audio Processing", [&] { toolbar->BtFilter()->click(); }, {}},
        {"Eject CD", [&] { toolbar->BtEjectCD()->click(); }, {}},
        {"Remove All", [&] { toolbar->BtRemoveAll()->click(); }, {}},
        {"merge segment", [&] { toolbar->BtPlay()->segmentButton(1)->click(); }, {}},
        {"convert segment", [&] { toolbar->BtPlay()->segmentButton(0)->click(); }, {"convertRequested"}},
        {"display list", [&] { toolbar->BtDisplay()->segmentButton(0)->click(); }, {"pageRequested 2"}, 2},
        {"display grid", [&] { toolbar->BtDisplay()->segmentButton(1)->click(); }, {"pageRequested 1"}, 1},
    };
    // The display item starts disabled, and click() on a disabled button does nothing, so the two
    // display cases need this.
    toolbar->BtDisplayItem()->setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same three rows: a plain one, a CD track and a playing one,
        // the first two selected. That gives Remove All, Eject CD and Metadata something to act on
        // if they failed to refuse.
        services.queue.clear();
        addRow("a.mp3");
        addRow("cd track.aiff", "cd", false);
        addRow("playing.mp3", {}, true);
        services.queue.setSelected(0, true);
        services.queue.setSelected(1, true);
        // Neither display segment sets 0 (they set 2 and 1), so a 0 afterwards means the click
        // left the view alone.
        globalProperties::activeView = 0;
        globalProperties::coverartIsChanged = true;
        calls.clear();
        dialogs.log.clear();
        drive.ran.clear();
        // Copied before the click, to show below that the merge segment did not change its
        // picture.
        const ToolbarImage mergeImage = toolbar->BtPlay()->imageForSegment(1);

        services.scheduler.setConverting(true);
        c.click();
        // Ends any command started in spite of the run, so that no eject stays open into the next
        // case; drive.ran still shows that it was started.
        drive.finishAll();
        services.scheduler.setConverting(false);

        EXPECT_EQ(calls, c.callsWhileConverting);
        EXPECT_TRUE(dialogs.log.isEmpty());
        EXPECT_TRUE(drive.ran.isEmpty());
        EXPECT_EQ(names(services.queue), (QStringList{"a.mp3", "cd track.aiff", "playing.mp3"}));
        EXPECT_EQ(services.queue.selectedRows(), (QList<int>{0, 1}));
        EXPECT_FALSE(globalProperties::mergeMode);
        EXPECT_EQ(toolbar->BtPlay()->imageForSegment(1).templateData(), mergeImage.templateData());
        EXPECT_TRUE(globalProperties::coverartIsChanged);
        EXPECT_EQ(globalProperties::activeView, c.activeView);
        // The sheet is a window of its own, so it is looked for among all top-level widgets; the
        // main window fails the cast and does not count.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<sheetFilter*>(w) && w->isVisible()) << "no sheet shown";
    }
}

// The merge segment is a toggle whose state shows twice, in mergeMode and in its picture: switched
// on, an 18 by 10 picture in its own colours, switched off, a 20 by 20 template. Both have to
// change together.
TEST_F(ToolbarTest, ConvertSegmentArmsTheTimerAndMergeSegmentSwitchesMergeMode)
{
    toolbar->BtPlay()->segmentButton(0)->click();
    EXPECT_EQ(calls, QStringList{"convertRequested"});
    EXPECT_FALSE(globalProperties::mergeMode);

    NSToolbarPlayButton* play = toolbar->BtPlay();
    play->segmentButton(1)->click();
    EXPECT_TRUE(globalProperties::mergeMode);
    EXPECT_FALSE(play->imageForSegment(1).isTemplate()) << "the merge-on picture keeps its colours";
    EXPECT_FALSE(play->imageForSegment(1).picture().isNull());
    EXPECT_EQ(play->imageForSegment(1).size(), QSize(18, 10));

    play->segmentButton(1)->click();
    EXPECT_FALSE(globalProperties::mergeMode);
    EXPECT_TRUE(play->imageForSegment(1).isTemplate());
    EXPECT_FALSE(play->imageForSegment(1).templateData().isEmpty());
    EXPECT_EQ(play->imageForSegment(1).size(), QSize(20, 20));
    EXPECT_EQ(play->tagForSegment(1), 1);
    EXPECT_EQ(play->widthForSegment(1), 24);
    // Still the single entry from the first click, after two clicks on the merge segment.
    EXPECT_EQ(calls, QStringList{"convertRequested"}) << "the merge segment starts nothing";
}

TEST_F(ToolbarTest, DisplaySwitchFadesToTheChosenViewOnlyWithRows)
{
    NSToolbarDisplaySegment* display = toolbar->BtDisplay();
    // Enabled by hand, or the clicks below would have no effect whatever the queue holds.
    toolbar->BtDisplayItem()->setEnabled(true);

    // An empty queue: nothing at all.
    display->segmentButton(1)->click();
    EXPECT_TRUE(calls.isEmpty());
    // 2 is the value from SetUp, so the click did not set a view.
    EXPECT_EQ(globalProperties::activeView, 2);

    addRow("a.mp3");
    display->segmentButton(1)->click();
    // Segments and pages are numbered in opposite order: segment 1 asks for page 1, segment 0 for
    // page 2.
    EXPECT_EQ(calls, QStringList{"pageRequested 1"});
    EXPECT_EQ(globalProperties::activeView, 1);
    EXPECT_EQ(display->selectedSegment(), 1);
    EXPECT_NE(window->findChild<QWidget*>("FadeTransitionWindow"), nullptr) << "the window cross-fades";

    // The segment already selected fades and sets the same page again.
    display->segmentButton(1)->click();
    display->segmentButton(0)->click();
    // Three clicks give three entries: the repeated click on segment 1 is not swallowed.
    EXPECT_EQ(calls, (QStringList{"pageRequested 1", "pageRequested 1", "pageRequested 2"}));
    EXPECT_EQ(globalProperties::activeView, 2);
}

TEST_F(ToolbarTest, AddImportCDAndAudioProcessingHandTheClickOn)
{
    // Add: the open dialog (cancelled here, so nothing is added).
    toolbar->BtAdd()->click();
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 1);
    EXPECT_EQ(services.queue.count(), 0);
    dialogs.log.clear();

    toolbar->BtCD()->click();
    EXPECT_EQ(calls, (QStringList{"importRequested"}));

    // Audio Processing shows the one sheet; after OK hid it, the same sheet comes back with its values.
    toolbar->BtFilter()->click();
    sheetFilter* sheet = sheetFilter::instance();
    ASSERT_TRUE(sheet->isVisible());
    sheet->FilterNormalize()->click();
    // Read after the click instead of assumed, so the test holds whether the box started checked
    // or not.
    const bool normalize = sheet->FilterNormalize()->isChecked();
    sheet->PushButton1()->click();
    ASSERT_FALSE(sheet->isVisible());
    toolbar->BtFilter()->click();
    // The same pointer shows that the sheet was only hidden and not built anew, which is why its
    // values survive.
    EXPECT_EQ(sheetFilter::instance(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->FilterNormalize()->isChecked(), normalize);
    // The log was cleared after the Add step, so this covers the import and both showings of the
    // sheet.
    EXPECT_TRUE(dialogs.log.isEmpty());
}

// Goes through the three answers to a Metadata click: a message with no row selected, the sheet at
// once with one row, and a question first with several.
TEST_F(ToolbarTest, MetadataAsksAccordingToTheSelection)
{
    addRow("a.mp3");
    addRow("b.mp3");
    addRow("c.mp3");
    QueueModel& m = services.queue;

    // Nothing selected: one message, no sheet, the cover flag untouched.
    toolbar->BtMetaData()->click();
    // Stops the test here if the log is empty, because the next lines read its first entry.
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].kind, Dialogs::Message);
    EXPECT_EQ(dialogs.log[0].text, "Please select at least one file.");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(globalProperties::coverartIsChanged);

    // One row: no question; the sheet is asked for (the window opens it on the selection).
    dialogs.log.clear();
    m.setSelected(1, true);
    toolbar->BtMetaData()->click();
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(calls, (QStringList{"metadataSheetRequested"}));

    // Three rows: the question; Cancel leaves everything as it was, OK opens the sheet.
    calls.clear();
    // Set again because the accepted click above may have changed it; the check after Cancel needs
    // a known start.
    globalProperties::coverartIsChanged = true;
    m.selectAll();
    // Answers are button indexes: 0 is OK, the first button, and 1 stands for Cancel.
    dialogs.askAnswers = {1};
    toolbar->BtMetaData()->click();
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].kind, Dialogs::Ask);
    EXPECT_EQ(dialogs.log[0].text, "You selected more then one item.");
    EXPECT_EQ(dialogs.log[0].informative, "Are you sure you want to edit metadata for multiple items?");
    EXPECT_EQ(dialogs.log[0].buttons.value(0), "OK");
    EXPECT_EQ(dialogs.log[0].icon, Dialogs::Caution);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(globalProperties::coverartIsChanged);

    dialogs.askAnswers = {0};
    toolbar->BtMetaData()->click();
    // Cancel left calls empty, so this one entry comes from the click answered with OK.
    EXPECT_EQ(calls, (QStringList{"metadataSheetRequested"}));
}

TEST_F(ToolbarTest, RemoveAllKeepsPlayingRowsWithOneMessageEachAndStoresInStep)
{
    addRow("one.mp3");
    addRow("two.mp3", {}, true);
    addRow("three.flac");
    addRow("four.ogg", {}, true);
    addRow("five.wav");

    toolbar->BtRemoveAll()->click();

    // One message per kept row, from the bottom of the list up, with an empty line between the sentences.
    ASSERT_EQ(dialogs.log.size(), 2);
    EXPECT_EQ(dialogs.log[0].text, "\"four.ogg\" cannot be removed!\r\rYou cannot remove a file while it is playing.");
    EXPECT_EQ(dialogs.log[1].text, "\"two.mp3\" cannot be removed!\r\rYou cannot remove a file while it is playing.");
    // Rows 0, 2 and 4 go from around the two kept ones, so a store that dropped a wrong index
    // would no longer match its row's name.
    EXPECT_EQ(namesInStep(), (QStringList{"two.mp3", "four.ogg"}));
    EXPECT_TRUE(services.queue.selectedRows().isEmpty()) << "kept rows are not left selected";
    // One signal for the whole click, not one for each removed row.
    EXPECT_EQ(calls, QStringList{"rowsRemoved"});

    // No playing row: everything goes without a message.
    dialogs.log.clear();
    // Emptied directly, since the playing rows left from above would stay if removed through the
    // button.
    services.queue.clear();
    addRow("x.mp3");
    addRow("y.mp3");
    toolbar->BtRemoveAll()->click();
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(services.queue.count(), 0);

    // An empty queue still returns to the drop view.
    calls.clear();
    toolbar->BtRemoveAll()->click();
    // The signal is sent even though there was no row to remove.
    EXPECT_EQ(calls, QStringList{"rowsRemoved"});
}

TEST_F(ToolbarTest, EjectRunsTheDriveCommandsThenRemovesOnlyTheCDRows)
{
    addRow("zero.mp3");
    addRow("Track 01.aiff", "cd", true); // a playing CD row goes too
    addRow("two.mp3");
    addRow("Track 02.aiff", "cd");
    addRow("four.mp3");
    // Rows 0 and 4 are not CD rows and stay, so the empty selection checked later cannot come from
    // their removal.
    services.queue.setSelected(0, true);
    services.queue.setSelected(4, true);

    toolbar->BtEjectCD()->click();
    // A click starts the first command alone. Any further one starts when the one before it has
    // ended, so the full list can be compared only after finishAll.
    ASSERT_EQ(drive.ran.size(), 1);
    EXPECT_EQ(drive.ran[0].program, "eject");
    EXPECT_TRUE(drive.ran[0].arguments.isEmpty());
    // Nothing is removed while the drive works, and a second click does not start another eject.
    EXPECT_EQ(services.queue.count(), 5);
    toolbar->BtEjectCD()->click();
    EXPECT_EQ(drive.ran.size(), 1);

    drive.finishAll();
    EXPECT_EQ(drive.ran, DriveCommands::ejectCommands());
    EXPECT_EQ(namesInStep(), (QStringList{"zero.mp3", "two.mp3", "four.mp3"}));
    EXPECT_TRUE(services.queue.selectedRows().isEmpty());
    EXPECT_EQ(calls, QStringList{"rowsRemoved"});
    EXPECT_TRUE(dialogs.log.isEmpty()) << "the drive's outcome is not reported";
    // The flag has to be down again here, or the next click would be ignored like the second one
    // above.
    EXPECT_FALSE(toolbar->BtEjectCD()->isEjecting());

    // No CD rows: the drive commands run, nothing goes, nothing stays selected.
    drive.ran.clear();
    // A row that stays is selected again, to show that the selection is cleared even when no row
    // is removed.
    services.queue.setSelected(1, true);
    toolbar->BtEjectCD()->click();
    drive.finishAll();
    EXPECT_EQ(drive.ran.size(), DriveCommands::ejectCommands().size());
    EXPECT_EQ(names(services.queue), (QStringList{"zero.mp3", "two.mp3", "four.mp3"}));
    EXPECT_TRUE(services.queue.selectedRows().isEmpty());
}

TEST_F(ToolbarTest, EjectSparesTheRowsWhenARunBeganDuringTheDriveWait)
{
    addRow("Track 01.aiff", "cd");
    addRow("song.mp3");
    toolbar->BtEjectCD()->click();
    // Makes sure an eject is really under way; otherwise the rows would stay for the wrong reason
    // and the checks below would prove nothing.
    ASSERT_FALSE(drive.pending.isEmpty());

    services.scheduler.setConverting(true); // the convert command got through while the drive worked
    // The run began after the click was accepted, so the rows are spared only if the converting
    // state is looked at again when the drive answers.
    drive.finishAll();
    EXPECT_EQ(names(services.queue), (QStringList{"Track 01.aiff", "song.mp3"}));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(toolbar->BtEjectCD()->isEjecting()) << "the button takes clicks again";
}

TEST_F(ToolbarTest, EjectAnswerAfterTheWindowClosedIsHarmless)
{
    addRow("Track 01.aiff", "cd");
    toolbar->BtEjectCD()->click();
    // Destroys the toolbar and its eject button while drive still holds their callback. From here
    // on the fixture's toolbar pointer must not be used.
    window.reset();
    drive.finishAll();
    // The CD row is still there: an answer that comes after the button is gone removes nothing.
    EXPECT_EQ(services.queue.count(), 1);
}

TEST_F(ToolbarTest, EjectOnlyQueueEmptiesIt)
{
    // The kind is in capitals here and in small letters below; both rows must go, so case makes no
    // difference.
    addRow("Track 01.aiff", "CD");
    addRow("Track 02.aiff", "cd");
    toolbar->BtEjectCD()->click();
    drive.finishAll();
    EXPECT_EQ(services.queue.count(), 0);
    EXPECT_EQ(calls, QStringList{"rowsRemoved"});
}
