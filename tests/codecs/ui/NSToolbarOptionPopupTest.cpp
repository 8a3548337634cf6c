/*
 * Drives the codec chooser against a real panel, slide and three-row queue, with the animation kit
 * on a fake clock. Choices arrive through Event_Action or a menu action, and the tests then read
 * back the page, the default-codec column, the label and the kind of animation started. A fade
 * shows up as a FadeTransition child of the window, a slide as tasks in AKCore, so the two can be
 * told apart. Entry numbers run one above page numbers because entry 0 is the face.
 */
#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include "CodecSlideFixture.h"
#include "app/Translations.h"
#include "codecs/CodecPullDown.h"
#include "codecs/ui/NSToolbarOptionPopup.h"
#include "queue/QueueModel.h"
#include "animation/ui/FadeTransition.h"

namespace {

class PullDown : public CodecSlideFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it makes the panel and the slide that the popup is built
        // from.
        CodecSlideFixture::SetUp();
        // The middle row has a codec of its own, so the tests can see that a choice rewrites the
        // default column and leaves the override column alone.
        for (const char* own : {"", "MP3", ""}) {
            QueueRow row = QueueRow::blank();
            row[colDefaultCodec] = "MP3";
            row[colCodecOverride] = own;
            queue.appendRow(row);
        }
        // The lambda reads batchRuns when it is called, so a test can start a batch after the
        // popup has been built.
        popup = new NSToolbarOptionPopup(panel, slide, &queue, BatchRunning([this] { return batchRuns; }), &window);
    }

    QStringList column(int col) const
    {
        QStringList l;
        for (int i = 0; i < queue.count(); ++i)
            l << queue.cell(i, col);
        return l;
    }
    // The slide's position and the global flag are set together, as the popup's behaviour is
    // tested with both saying hidden. No task is left running, which lets a later task count stand
    // for the popup's own slide.
    void hidePanel()
    {
        slide->putHidden();
        globalProperties::showCodecPanel = false;
    }
    QList<FadeTransition*> fades() const { return window.findChildren<FadeTransition*>(); }

    QueueModel queue;
    bool batchRuns = false;
    NSToolbarOptionPopup* popup = nullptr;
};

TEST_F(PullDown, ChoosingACodecWhileThePanelShowsCrossFadesToItsPage)
{
    QSignalSpy labels(popup, &NSToolbarOptionPopup::labelChanged);
    popup->Event_Action(3); // FLAC
    EXPECT_EQ(panel->currentIndex(), 2);
    EXPECT_EQ(column(colDefaultCodec), QStringList({"FLAC", "FLAC", "FLAC"}));
    EXPECT_EQ(column(colCodecOverride), QStringList({"", "MP3", ""})); // a row's own codec stays
    EXPECT_EQ(popup->label(), Translations::_buttonConvertTo() + " FLAC");
    EXPECT_EQ(popup->label(), "Convert To FLAC");
    ASSERT_EQ(labels.count(), 1);
    EXPECT_EQ(labels.first().first().toString(), "Convert To FLAC");

    ASSERT_EQ(fades().size(), 1);
    FadeTransition* fade = fades().first();
    EXPECT_EQ(fade->counter(), 1500);
    EXPECT_TRUE(fade->timer().isActive());
    EXPECT_TRUE(AKCore::Tasks().empty()); // no slide

    // The same codec again runs every step again.
    queue.setCell(0, colDefaultCodec, "MP3");
    // Row 0 was put back to MP3 to prove that the column is written again. The first fade is still
    // a child of the window, hence two.
    popup->Event_Action(3);
    EXPECT_EQ(fades().size(), 2);
    EXPECT_EQ(queue.cell(0, colDefaultCodec), "FLAC");
    EXPECT_EQ(labels.count(), 2);
}

TEST_F(PullDown, EveryEntryChoosesItsPageColumnAndLabel)
{
    const QStringList titles = CodecPullDown::titles();
    ASSERT_EQ(titles.size(), 13);
    EXPECT_EQ(titles[0], " ");
    const QList<QAction*> actions = popup->menu()->actions();
    ASSERT_EQ(actions.size(), 12); // the face is not offered
    // With the enhanced mode on, the AC3 entry (6, page 5) must still put its plain title in the
    // column and the label.
    panel->ac3EnhancedMode()->setChecked(true);
    for (int entry = 1; entry <= 12; ++entry) {
        // The menu leaves out the face, so entry 1 is actions[0] and page 0, and entry 12 is
        // actions[11] and page 11.
        actions[entry - 1]->trigger();
        const QString codec = titles[entry];
        EXPECT_EQ(actions[entry - 1]->text(), codec);
        EXPECT_EQ(panel->currentIndex(), entry - 1) << entry;
        EXPECT_EQ(column(colDefaultCodec), QStringList({codec, codec, codec})) << entry;
        EXPECT_EQ(popup->label(), "Convert To " + codec) << entry;
    }
}

TEST_F(PullDown, RefusedWhileConverting)
{
    panel->setCurrentIndex(4);
    hidePanel();
    batchRuns = true;
    QSignalSpy labels(popup, &NSToolbarOptionPopup::labelChanged);
    // Entry 12 would lead to page 11, so staying on page 4 shows that the refusal comes before the
    // first change.
    popup->Event_Action(12);
    EXPECT_EQ(panel->currentIndex(), 4);
    EXPECT_EQ(column(colDefaultCodec), QStringList({"MP3", "MP3", "MP3"}));
    EXPECT_EQ(labels.count(), 0);
    EXPECT_TRUE(popup->label().isEmpty());
    EXPECT_TRUE(fades().isEmpty());
    EXPECT_TRUE(AKCore::Tasks().empty()); // the hidden panel stays hidden
    EXPECT_FALSE(globalProperties::showCodecPanel);
}

TEST_F(PullDown, ChoosingWhileThePanelIsHiddenChangesThePageAtOnceAndSlidesItIn)
{
    hidePanel();
    popup->Event_Action(12); // WAVPACK
    EXPECT_EQ(panel->currentIndex(), 11);
    EXPECT_TRUE(fades().isEmpty());
    EXPECT_EQ(column(colDefaultCodec), QStringList({"WAVPACK", "WAVPACK", "WAVPACK"}));
    EXPECT_EQ(sider->property("backdrop").toString(), "button_left");
    EXPECT_TRUE(globalProperties::showCodecPanel);
    EXPECT_FALSE(globalProperties::busyAnimating); // no click lock
    // Counted before runMoves, which ticks until the task list is empty.
    EXPECT_EQ(AKCore::Tasks().size(), 4u);
    runMoves();
    EXPECT_EQ(rects(), shownLayout());

    // A toggle click while such a slide runs is acted on.
    hidePanel();
    popup->Event_Action(1);
    // One frame puts the slide under way before the click. The flag checked below can then only
    // come from the toggle, as the popup's own slide leaves it false.
    AKCore::Frame();
    slide->buttonSider_MouseUp();
    EXPECT_TRUE(globalProperties::busyAnimating);
}

TEST_F(PullDown, TheFaceChangesNothingButStillBringsAHiddenPanelIn)
{
    panel->setCurrentIndex(5);
    popup->Event_Action(0);
    EXPECT_EQ(panel->currentIndex(), 5);
    EXPECT_TRUE(popup->label().isEmpty());
    EXPECT_TRUE(AKCore::Tasks().empty());

    hidePanel();
    popup->Event_Action(0);
    EXPECT_EQ(panel->currentIndex(), 5);
    EXPECT_EQ(column(colDefaultCodec), QStringList({"MP3", "MP3", "MP3"}));
    EXPECT_EQ(AKCore::Tasks().size(), 4u);
}

TEST_F(PullDown, EmptyQueueStillChangesPageAndLabel)
{
    queue.clear();
    // Entry 7 is page 6. With no rows there is no cell to write, yet the page and the label must
    // follow.
    popup->Event_Action(7);
    EXPECT_EQ(panel->currentIndex(), 6);
    EXPECT_EQ(popup->label(), "Convert To WAV");
    EXPECT_EQ(queue.count(), 0);
}

TEST_F(PullDown, IsASmallGearButton)
{
    EXPECT_EQ(popup->size(), QSize(44, 23));
    EXPECT_EQ(popup->text(), " ");
    EXPECT_FALSE(popup->icon().isNull()); // the shipped gear template
}

} // namespace
