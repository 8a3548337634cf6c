/*
 * Checks move tasks frame by frame on a fake clock, so no test waits for real time. A task is
 * queued with AKCore::Run or AKCore::Animate, its first frame fixes the starting time and
 * rectangle, and tickAt() then sets the clock to a moment counted from there. Durations are in
 * seconds but clock readings in microseconds, so a duration of 1.0 ends at t0 + 1'000'000. A
 * finished task must have left the queue that AKCore::Tasks() shows.
 */
#include <QWidget>

#include "AKFakeClock.h"
#include "animation/AKEasing.h"
#include "animation/ui/AKWidgets.h"

namespace {

using AKMoveTaskTest = AKFakeClock;

// Runs the task and gives it its first frame at the present clock reading.
double start(const std::shared_ptr<AKMoveTask>& task, double& now)
{
    AKCore::Run(task);
    AKCore::Frame();
    return now;
}

// At half time top is 10 + 84.5 = 94.5 going down and 179 - 84.5 = 94.5 going up, so both boxes
// must show 94 whichever way they travel.
TEST_F(AKMoveTaskTest, LinearFramesRoundPositionsDownAndSizesUp)
{
    Box down(QRect(0, 10, 100, 20));
    Box up(QRect(0, 179, 100, 20));
    auto a = down.move(QRect(0, 179, 275, 20), 1.0, 0);
    auto b = up.move(QRect(0, 10, 100, 20), 1.0, 0);
    AKCore::Run(a);
    AKCore::Run(b);
    const double t0 = now;
    AKCore::Frame();

    // 1 ms in no frame is due yet; the frame itself gives floor(178.831).
    tickAt(t0 + 1'000);
    EXPECT_EQ(up.rect.top(), 179);
    b->Perform(false);
    EXPECT_EQ(up.rect.top(), 178);
    tickAt(t0 + 500'000);
    EXPECT_EQ(down.rect.top(), 94);    // floor(94.5)
    EXPECT_EQ(down.rect.width(), 188); // ceil(187.5)
    EXPECT_EQ(up.rect.top(), 94);
}

// A progress of 1/32 at a quarter of the time fits the first sample: left 169/32 = 5.28 goes down
// to 5, width 100 + 175/32 = 105.47 goes up to 106. The last sample mirrors it with 31/32.
TEST_F(AKMoveTaskTest, SlideCurveFrames)
{
    struct Sample {
        double at;
        int left;
        int width;
    };
    const Sample samples[] = {{250'000, 5, 106}, {500'000, 84, 188}, {750'000, 163, 270}};
    Box box(QRect(0, 36, 100, 384));
    const double t0 = start(box.move(QRect(169, 36, 275, 384), 1.0, 9), now);
    for (const Sample& s : samples) {
        tickAt(t0 + s.at);
        EXPECT_EQ(box.rect.left(), s.left) << s.at;
        EXPECT_EQ(box.rect.width(), s.width) << s.at;
        EXPECT_EQ(box.rect.top(), 36);
        EXPECT_EQ(box.rect.height(), 384);
    }
}

// Rounding applies to the resulting value, not to the change: cutting the change of -20.5 to -20
// would leave shrink at left 21 instead of 20.
TEST_F(AKMoveTaskTest, NegativeChangesRoundTheSameWay)
{
    Box grow(QRect(0, 0, 0, 0));
    Box shrink(QRect(41, 0, 41, 0));
    AKCore::Run(grow.move(QRect(41, 0, 41, 0), 1.0, 0));
    AKCore::Run(shrink.move(QRect(0, 0, 0, 0), 1.0, 0));
    const double t0 = now;
    AKCore::Frame();
    tickAt(t0 + 500'000);
    EXPECT_EQ(grow.rect.left(), 20);
    EXPECT_EQ(grow.rect.width(), 21);
    EXPECT_EQ(shrink.rect.left(), 20);  // 20.5 down
    EXPECT_EQ(shrink.rect.width(), 21); // 20.5 up
}

class FinalFrame : public AKFakeClock, public ::testing::WithParamInterface<int> {};

// The parameter is the easing index handed to move(). Left is rounded down, so a curve that ended
// a hair below 1 would leave it at -1 instead of 0.
TEST_P(FinalFrame, LandsExactlyOnTheTargetAtTheDuration)
{
    Box box(QRect(-170, 0, 170, 421));
    const QRect target(0, 0, 170, 421);
    auto task = box.move(target, 1.0, GetParam());
    const double t0 = start(task, now);
    // Frames every 3 ms up to just before the end: the task is still running.
    for (double t = 3'000; t < 1'000'000; t += 3'000)
        tickAt(t0 + t);
    // The last of those frames fell at 999'000, 1 ms short of the end.
    EXPECT_FALSE(task->HasCompleted());
    tickAt(t0 + 1'000'000); // exactly the duration
    EXPECT_EQ(box.rect, target);
    EXPECT_TRUE(AKCore::Tasks().empty());
}

// Each easing curve by its name ("EaseInQuad").
INSTANTIATE_TEST_SUITE_P(AKMoveTask, FinalFrame, ::testing::Range(0, AKEasing::easingCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only unique suffixes without spaces or
                             // punctuation, so the curve names must keep to that.
                             return AKEasing::names().value(info.param).toStdString();
                         });

// The start is read at the first frame, so half way from 50 to 100 is 75; a start taken at
// creation would give 50.
TEST_F(AKMoveTaskTest, StartsFromWhereTheItemIsWhenTheTaskStarts)
{
    Box box(QRect(0, 0, 10, 10));
    auto task = box.move(QRect(100, 0, 10, 10), 1.0, 0);
    box.rect = QRect(50, 0, 10, 10); // moved between creation and start
    const double t0 = start(task, now);
    EXPECT_EQ(task->OriginalRect(), QRect(50, 0, 10, 10));
    tickAt(t0 + 500'000);
    EXPECT_EQ(box.rect.left(), 75);
}

// No target is set here, so the rectangle passed to the constructor serves as one; moving the box
// afterwards changes the start alone.
TEST_F(AKMoveTaskTest, TargetDefaultsToTheRectangleAtCreation)
{
    Box box(QRect(5, 6, 7, 8));
    auto task = std::make_shared<AKMoveTask>(&box, box.geometry());
    task->Duration = 0.1;
    box.rect = QRect(50, 60, 70, 80);
    const double t0 = start(task, now);
    tickAt(t0 + 100'000);
    EXPECT_EQ(box.rect, QRect(5, 6, 7, 8));
}

// Moves of one item take turns. The second runs its full second from its own first frame at
// 1'000'003, not from when it was queued.
TEST_F(AKMoveTaskTest, SecondMoveOfTheSameItemStartsWhereTheFirstEnded)
{
    Box box(QRect(0, 0, 100, 100));
    auto first = box.move(QRect(100, 0, 100, 100), 1.0, 9);
    auto second = box.move(QRect(100, 200, 50, 100), 1.0, 9);
    AKCore::Run(first);
    AKCore::Run(second);
    const double t0 = now;
    AKCore::Frame();
    tickAt(t0 + 1'000'000);
    EXPECT_EQ(box.rect, QRect(100, 0, 100, 100));
    tickAt(t0 + 1'000'003); // the second starts at this tick
    EXPECT_EQ(second->OriginalRect(), QRect(100, 0, 100, 100));
    tickAt(t0 + 2'000'003);
    EXPECT_EQ(box.rect, QRect(100, 200, 50, 100));
}

TEST_F(AKMoveTaskTest, WidgetsMoveThroughAnimate)
{
    QWidget window;
    window.resize(898, 445);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 170, 421);
    AKCore::Animate(panel, QRect(-170, 0, 170, 421), 1.0, 9);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 170, 421)); // returns at once
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    const double t0 = now;
    AKCore::Frame();
    tickAt(t0 + 500'000);
    EXPECT_EQ(panel->x(), -85);
    tickAt(t0 + 1'000'000);
    EXPECT_EQ(panel->geometry(), QRect(-170, 0, 170, 421));
}

TEST_F(AKMoveTaskTest, AWidgetDestroyedWhileMovingIsLeftAlone)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 170, 421);
    AKCore::Animate(panel, QRect(-170, 0, 170, 421), 1.0, 9);
    const double t0 = now;
    AKCore::Frame();
    // The move is already running here, so later ticks must neither touch the panel nor leave its
    // task in the queue.
    delete panel;
    tickAt(t0 + 500'000);
    tickAt(t0 + 1'000'000);
    EXPECT_TRUE(AKCore::Tasks().empty());
}

} // namespace
