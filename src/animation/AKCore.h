#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

class QTimer;

// The animation kit: tasks that change an object step by step over time, driven by one shared frame timer on
// the main thread. AKCore keeps the running tasks, rations their frames and settles what happens when two tasks
// animate the same object; AKTask fixes the life of a task (start, ordinary frames, final frame, completion,
// chaining). Time is read from a microsecond clock that tests can replace.

class AKTask;
using AKTaskPtr = std::shared_ptr<AKTask>;

namespace AKCore {
using AKCompletionDelegate = std::function<void(AKTask&)>;
}

class AKTask {
public:
    // What happens when a new task for the same item is run while this one is running.
    enum ConflictResolution { QueueAfterRunning = 0, CancelRunning = 1 };

    AKTask();
    virtual ~AKTask();
    AKTask(const AKTask&) = delete;
    AKTask& operator=(const AKTask&) = delete;

    int ConflictResolutionAction = QueueAfterRunning; // any other value: both tasks run
    double LastFrameTime = 0;                         // clock reading right after the last ordinary frame
    AKCore::AKCompletionDelegate OnCompleteAction;    // called once, when the task completes

    // The task's completion test.
    virtual bool HasCompleted() const = 0;
    bool HasStarted() const { return m_started; }
    // Whether an ordinary frame has been shown yet.
    bool HasHadFrame() const { return m_hadFrame; }

    // The animated object (none once it has been destroyed).
    QObject* Item() const { return m_item; }

    AKTaskPtr NextTask() const { return m_next; }
    // Puts the task at the end of this task's chain; none changes nothing.
    void setNextTask(const AKTaskPtr& task);

    // 1 when other is none, 0 when it has this task's identifier, -1 otherwise (no ordering).
    int Operator_Compare(const AKTask* other) const;

    // One frame: final false shows the state of the present RunTime; final true leaves the item in its end state.
    virtual void Perform(bool final);

    // Microseconds since the task started.
    double RunTime() const;
    // Records the start time, then calls Started().
    void Start();
    double StartTime() const { return m_startTime; }
    int UniqueID() const { return m_identifier; }

    // Used by the frame: notes that an ordinary frame was shown at the given clock reading.
    void noteFrame(double clock);

protected:
    // Throws std::invalid_argument("AKTask must receive a non-nil item to animate.") for none.
    void setItem(QObject* item);
    // Comes once, at the task's first tick, before its first frame.
    virtual void Started() {}

private:
    int m_identifier = 0;
    QPointer<QObject> m_item;
    AKTaskPtr m_next;
    double m_startTime = 0;
    bool m_started = false;
    bool m_hadFrame = false;
};

namespace AKCore {

// Ordinary frames per second granted to each task.
inline int FPS = 120;
// Period of the frame timer in milliseconds.
inline constexpr int TimerPeriodMs = 3;

// The clock: microseconds from a fixed point, only growing. setClock({}) restores the steady clock.
void setClock(std::function<double()> clock);
double Microseconds();

// The running tasks, in the order they were added.
const std::vector<AKTaskPtr>& Tasks();

// Schedules a task: when a running task animates the same item, its ConflictResolutionAction decides: queue the
// new task behind it (0) or cancel it (1); otherwise the new task joins the running ones.
void Run(const AKTaskPtr& task);
// Removes a task from the running ones, without a final frame; its chain is dropped and no callback runs.
void Cancel(const AKTaskPtr& task);

// Creates the frame timer when there is none / switches it off and drops it.
void Start();
void Stop();
// The frame timer while tasks run, else nullptr.
QTimer* AnimTimer();

// Microseconds per ordinary frame: 1,000,000 / FPS.
double FramePeriod();

// One tick of the frame timer: starts new tasks, gives every task its frame when one is due, completes the
// tasks that are done (final frame, chained task scheduled, callback) and stops the timer when none is left.
void Frame();

} // namespace AKCore
