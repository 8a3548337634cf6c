/*
 * Checks how AKCore schedules tasks, using a fake clock that each test moves by hand with
 * tickAt(). The tests run RecordingTask objects, whose counters show how often a task started,
 * drew an ordinary frame or drew its final one. They cover the timer's life, frame rationing,
 * conflicts between tasks on one item, chaining and task identity. Times are in microseconds.
 */
#include <stdexcept>

#include "AKFakeClock.h"

namespace {

// A task that records what the kit does with it.
class RecordingTask : public AKTask {
public:
    RecordingTask(QObject* item, double durationMicroseconds) : m_duration(durationMicroseconds) { setItem(item); }
    // The run time counts only after the start, so even a task with duration 0 is not complete
    // before its first tick.
    bool HasCompleted() const override { return HasStarted() && RunTime() >= m_duration; }
    void Perform(bool final) override { (final ? finals : frames)++; }
    int frames = 0;
    int finals = 0;
    int starts = 0;

protected:
    void Started() override { ++starts; }

private:
    double m_duration;
};

// Compares pointers, not contents: it asks whether this very task is in the running list. Tasks
// waiting in a chain are not found.
bool contains(const AKTaskPtr& task)
{
    for (const AKTaskPtr& t : AKCore::Tasks())
        if (t == task)
            return true;
    return false;
}

using AKCoreTest = AKFakeClock;

TEST_F(AKCoreTest, FramePeriodAtDefaultRate)
{
    EXPECT_EQ(AKCore::FPS, 120);
    // One second divided by 120 frames: 1,000,000 / 120 = 8333.33 microseconds.
    EXPECT_NEAR(AKCore::FramePeriod(), 8333.33, 0.01);
}

TEST_F(AKCoreTest, TimerExistsOnlyWhileTasksRun)
{
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    QObject item;
    auto task = std::make_shared<RecordingTask>(&item, 10'000);
    AKCore::Run(task);
    QTimer* timer = AKCore::AnimTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 3);
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_TRUE(timer->isActive());

    tickAt(now);
    // The first tick starts the task, and this one brings its run time to exactly 10,000, which
    // counts as complete. With the list empty, the timer goes too.
    tickAt(now + 10'000);
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);

    // A later task must get a working timer again after the first was removed.
    AKCore::Run(std::make_shared<RecordingTask>(&item, 10'000));
    ASSERT_NE(AKCore::AnimTimer(), nullptr);
    EXPECT_EQ(AKCore::AnimTimer()->interval(), 3);
}

TEST_F(AKCoreTest, OrdinaryFramesAreRationedPerTask)
{
    QObject a, b;
    // 1e9 microseconds are 1000 seconds, far beyond the 270 ms ticked here, so neither task
    // completes and only ordinary frames are counted.
    auto slow = std::make_shared<RecordingTask>(&a, 1e9);
    AKCore::Run(slow);
    // 90 ticks 3 ms apart: a frame is due every 8.33 ms, so every third tick has one.
    for (int i = 0; i < 90; ++i) {
        // The second task animates another item, so it runs beside the first instead of waiting.
        // It sees the 45 ticks from 45 to 89, and at one frame in three that makes 15.
        if (i == 45)
            AKCore::Run(std::make_shared<RecordingTask>(&b, 1e9));
        tickAt(now + 3'000);
    }
    EXPECT_EQ(slow->starts, 1);
    EXPECT_EQ(slow->frames, 30);
    // Guards the index below, which relies on new tasks being added at the end of the list.
    ASSERT_GE(AKCore::Tasks().size(), 2u);
    auto late = std::static_pointer_cast<RecordingTask>(AKCore::Tasks()[1]);
    EXPECT_EQ(late->frames, 15); // its own rate, whatever else runs
}

TEST_F(AKCoreTest, SecondTaskOnTheSameItemWaitsBehindTheFirst)
{
    QObject item;
    auto first = std::make_shared<RecordingTask>(&item, 100'000);
    auto second = std::make_shared<RecordingTask>(&item, 100'000);
    auto third = std::make_shared<RecordingTask>(&item, 100'000);
    AKCore::Run(first);
    AKCore::Run(second);
    AKCore::Run(third);
    // Only the first task is in the running list; the others hang behind it in the order they were
    // run.
    EXPECT_EQ(AKCore::Tasks().size(), 1u);
    EXPECT_EQ(first->NextTask(), second);
    EXPECT_EQ(second->NextTask(), third);

    tickAt(now);
    tickAt(now + 100'000); // first completes; second is scheduled but starts at the next tick
    EXPECT_EQ(first->finals, 1);
    EXPECT_TRUE(contains(second));
    EXPECT_FALSE(second->HasStarted());
    tickAt(now + 1'000);
    EXPECT_TRUE(second->HasStarted());
    // The start time is that of the tick that started the task, not of the earlier tick that
    // scheduled it.
    EXPECT_EQ(second->StartTime(), now);
    EXPECT_FALSE(contains(third));
}

TEST_F(AKCoreTest, CancelRunningReplacesTheRunningTaskAndDropsItsChain)
{
    QObject item;
    auto running = std::make_shared<RecordingTask>(&item, 100'000);
    running->ConflictResolutionAction = AKTask::CancelRunning;
    auto chained = std::make_shared<RecordingTask>(&item, 100'000);
    // Chained by hand before running, to show that cancelling a task takes its followers with it.
    running->setNextTask(chained);
    bool called = false;
    running->OnCompleteAction = [&](AKTask&) { called = true; };
    AKCore::Run(running);
    tickAt(now);

    auto replacement = std::make_shared<RecordingTask>(&item, 100'000);
    AKCore::Run(replacement);
    // The exchange happens inside Run(), before another tick.
    EXPECT_FALSE(contains(running));
    EXPECT_TRUE(contains(replacement));
    // Five steps make 250 ms, enough for the cancelled task and its follower to have shown
    // themselves. The replacement starts at the first step and reaches its 100 ms at the third.
    for (int i = 0; i < 5; ++i)
        tickAt(now + 50'000);
    EXPECT_EQ(running->finals, 0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(chained->HasStarted());
    EXPECT_EQ(replacement->finals, 1);
}

// The task that a new one replaces is handed to Cancel() straight from the running list: only that task goes,
// never the one that moves into its place. Here the task behind it runs twice (its conflict value lets both runs
// go on), so the one moved up also stands earlier in the list.
TEST_F(AKCoreTest, CancelRunningRemovesOnlyTheReplacedTask)
{
    QObject item, other;
    auto twice = std::make_shared<RecordingTask>(&other, 100'000);
    twice->ConflictResolutionAction = 7;
    auto running = std::make_shared<RecordingTask>(&item, 100'000);
    running->ConflictResolutionAction = AKTask::CancelRunning;
    AKCore::Run(twice);
    AKCore::Run(running);
    AKCore::Run(twice);
    // The replaced task stands at index 1 between two entries of the same pointer. Once it is
    // gone, index 1 holds the second of them, so a removal that looked up the slot again would
    // take a wrong entry.
    ASSERT_EQ(AKCore::Tasks(), (std::vector<AKTaskPtr>{twice, running, twice}));

    auto replacement = std::make_shared<RecordingTask>(&item, 100'000);
    AKCore::Run(replacement);
    EXPECT_EQ(AKCore::Tasks(), (std::vector<AKTaskPtr>{twice, twice, replacement}));
}

TEST_F(AKCoreTest, OtherConflictValuesLetBothRun)
{
    QObject item;
    auto a = std::make_shared<RecordingTask>(&item, 100'000);
    a->ConflictResolutionAction = 7;
    auto b = std::make_shared<RecordingTask>(&item, 100'000);
    AKCore::Run(a);
    AKCore::Run(b); // the running task's value decides, not the new one's
    EXPECT_TRUE(contains(a));
    EXPECT_TRUE(contains(b));
}

TEST_F(AKCoreTest, TaskAlreadyDoneAtItsFirstTickGetsOneFrameThenItsFinalFrame)
{
    QObject item;
    // With duration 0 the run time meets the limit at once, so start, ordinary frame, final frame
    // and callback all fall in a single tick.
    auto task = std::make_shared<RecordingTask>(&item, 0);
    std::vector<std::string> order;
    auto next = std::make_shared<RecordingTask>(&item, 1);
    task->setNextTask(next);
    task->OnCompleteAction = [&](AKTask& done) {
        EXPECT_EQ(&done, task.get());
        // The chained task is scheduled before the callback runs.
        order.push_back(contains(next) ? "next scheduled" : "next missing");
    };
    AKCore::Run(task);
    tickAt(now);
    EXPECT_EQ(task->starts, 1);
    EXPECT_EQ(task->frames, 1);
    EXPECT_EQ(task->finals, 1);
    // A single entry also shows that the callback ran exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"next scheduled"});
}

TEST_F(AKCoreTest, ChainingAppendsAtTheEndAndIgnoresNone)
{
    QObject item;
    auto a = std::make_shared<RecordingTask>(&item, 1);
    auto b = std::make_shared<RecordingTask>(&item, 1);
    auto c = std::make_shared<RecordingTask>(&item, 1);
    a->setNextTask(nullptr);
    EXPECT_EQ(a->NextTask(), nullptr);
    a->setNextTask(b);
    // The first task already has a follower, so this one goes behind that follower instead of
    // replacing it.
    a->setNextTask(c);
    a->setNextTask(nullptr);
    EXPECT_EQ(a->NextTask(), b);
    EXPECT_EQ(b->NextTask(), c);
    EXPECT_EQ(c->NextTask(), nullptr);
}

TEST_F(AKCoreTest, IdentifiersAndComparison)
{
    QObject item;
    RecordingTask a(&item, 1), b(&item, 1);
    EXPECT_EQ(a.Operator_Compare(nullptr), 1);
    EXPECT_EQ(a.Operator_Compare(&a), 0);
    // Two identifiers may coincide, so the result is checked only when they differ. It is then -1
    // whichever identifier is larger.
    if (a.UniqueID() != b.UniqueID()) {
        EXPECT_EQ(a.Operator_Compare(&b), -1);
    }
    for (int i = 0; i < 500; ++i) {
        RecordingTask t(&item, 1);
        EXPECT_GE(t.UniqueID(), 10'000'000);
        EXPECT_LE(t.UniqueID(), 19'999'999);
    }
}

TEST_F(AKCoreTest, ATaskNeedsAnItem)
{
    try {
        RecordingTask t(nullptr, 1);
        // Reached only when construction does not throw. An exception of another type would pass
        // the handler and fail the test as well.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AKTask must receive a non-nil item to animate.");
    }
}

} // namespace
