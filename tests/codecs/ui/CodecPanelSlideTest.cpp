#include <QComboBox>
#include <QTest>

#include "CodecSlideFixture.h"

namespace {

using CodecPanelSlideTest = CodecSlideFixture;

TEST_F(CodecPanelSlideTest, HideThenShowReturnsEveryControlToItsPlace)
{
    ASSERT_EQ(rects(), shownLayout());
    EXPECT_EQ(sider->property("backdrop").toString(), "button_left");

    slide->buttonSider_MouseUp();
    // The handler only hands the four moves over; the picture and the flag change at once.
    EXPECT_EQ(AKCore::Tasks().size(), 4u);
    EXPECT_EQ(rects(), shownLayout());
    EXPECT_FALSE(globalProperties::showCodecPanel);
    EXPECT_EQ(sider->property("backdrop").toString(), "button_right");
    runMoves();
    EXPECT_EQ(rects(), hiddenLayout());

    slide->AnimationPauzeTimer_Action();
    slide->buttonSider_MouseUp();
    EXPECT_TRUE(globalProperties::showCodecPanel);
    EXPECT_EQ(sider->property("backdrop").toString(), "button_left");
    runMoves();
    EXPECT_EQ(rects(), shownLayout());
}

TEST_F(CodecPanelSlideTest, MovesTogetherAlongTheQuarticCurve)
{
    slide->buttonSider_MouseUp();
    const double t0 = now;
    AKCore::Frame();
    tickAt(t0 + 500'000);
    EXPECT_EQ(panel->x(), -85);
    EXPECT_EQ(topBar->x(), 84);      // 169 - 84.5, rounded down
    EXPECT_EQ(topBar->width(), 814); // 729 + 84.5, rounded up
    EXPECT_EQ(utils->x(), 113);      // 176 - 63
}

TEST_F(CodecPanelSlideTest, ClicksAreLockedForFifteenHundredMilliseconds)
{
    EXPECT_EQ(slide->AnimationPauzeTimer().interval(), 1500);
    EXPECT_TRUE(slide->AnimationPauzeTimer().isSingleShot());

    slide->buttonSider_MouseUp();
    EXPECT_TRUE(globalProperties::busyAnimating);
    EXPECT_TRUE(slide->AnimationPauzeTimer().isActive());
    runMoves();                   // the moves are over after one second …
    slide->buttonSider_MouseUp(); // … but the lock still holds
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(rects(), hiddenLayout());

    QMetaObject::invokeMethod(&slide->AnimationPauzeTimer(), "timeout"); // the timer fires
    EXPECT_FALSE(globalProperties::busyAnimating);
    EXPECT_FALSE(slide->AnimationPauzeTimer().isActive());
    slide->buttonSider_MouseUp();
    EXPECT_EQ(AKCore::Tasks().size(), 4u);
}

TEST_F(CodecPanelSlideTest, ReleasingTheToggleButtonSlides)
{
    QTest::mousePress(sider, Qt::LeftButton);
    EXPECT_TRUE(AKCore::Tasks().empty());
    QTest::mouseRelease(sider, Qt::LeftButton);
    EXPECT_EQ(AKCore::Tasks().size(), 4u);
}

// The slide never asks whether a batch runs: the panel can be shown and hidden while one does.
TEST_F(CodecPanelSlideTest, SlidesDuringAConversionToo)
{
    slide->buttonSider_MouseUp();
    runMoves();
    EXPECT_EQ(rects(), hiddenLayout());
}

TEST_F(CodecPanelSlideTest, WidenedWhileHiddenKeepsTheRightEdges)
{
    slide->putHidden();
    globalProperties::showCodecPanel = false;
    ASSERT_EQ(rects(), hiddenLayout());
    EXPECT_EQ(sider->property("backdrop").toString(), "button_right");
    // The window grew by 100: the top bar and the views grew with it.
    topBar->setGeometry(0, 0, 998, 37);
    coverPanel->setGeometry(0, 36, 998, 384);

    slide->buttonSider_MouseUp();
    runMoves();
    EXPECT_EQ(topBar->geometry(), QRect(169, 0, 829, 37));
    EXPECT_EQ(coverPanel->geometry(), QRect(169, 36, 829, 384));
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 170, 421));
}

TEST_F(CodecPanelSlideTest, SlideInNeitherTestsNorSetsTheLock)
{
    slide->putHidden();
    globalProperties::showCodecPanel = false;
    globalProperties::busyAnimating = true;
    slide->slideIn();
    EXPECT_TRUE(globalProperties::showCodecPanel);
    EXPECT_FALSE(slide->AnimationPauzeTimer().isActive());
    runMoves();
    EXPECT_EQ(rects(), shownLayout());
}

// The pull-down's slide-in takes no lock, so the toggle can come while it runs, and the other way round. Whatever
// the order, the controls must end exactly in the layout of the last command, never short of it.
class CodecPanelSlideRace : public CodecSlideFixture {
protected:
    // Runs the moves under way for half a second.
    void halfWay()
    {
        const double t0 = now;
        AKCore::Frame();
        for (double t = t0 + 3'000; t <= t0 + 500'000; t += 3'000)
            tickAt(t);
        ASSERT_GT(panel->x(), -170);
        ASSERT_LT(panel->x(), 0);
    }
    void expectEndState(bool shown)
    {
        runMoves();
        EXPECT_EQ(rects(), shown ? shownLayout() : hiddenLayout());
        EXPECT_EQ(globalProperties::showCodecPanel, shown);
        EXPECT_EQ(sider->property("backdrop").toString(), shown ? "button_left" : "button_right");
    }
};

TEST_F(CodecPanelSlideRace, ToggleDuringThePullDownsSlideInHidesThePanelAgain)
{
    slide->putHidden();
    globalProperties::showCodecPanel = false;
    slide->slideIn();
    halfWay();
    slide->buttonSider_MouseUp();
    expectEndState(false);
}

TEST_F(CodecPanelSlideRace, PullDownDuringTheToggleShowsThePanelAgain)
{
    slide->buttonSider_MouseUp();
    halfWay();
    slide->slideIn();
    expectEndState(true);
}

TEST_F(CodecPanelSlideTest, EasingMenuIsHiddenAndChoosesTheQuarticCurve)
{
    QComboBox* menu = slide->AnimMethodMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "AnimMethodMenu");
    EXPECT_FALSE(menu->isVisibleTo(&window));
    EXPECT_EQ(menu->count(), 31);
    EXPECT_EQ(menu->currentText(), "EaseInOutQuart");
    EXPECT_EQ(slide->easingMethod(), 9);
}

} // namespace
