#include "animation/AKCore.h"

#include <stdexcept>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>

namespace {

std::vector<AKTaskPtr>& tasks()
{
    static std::vector<AKTaskPtr> t;
    return t;
}

QPointer<QTimer>& animTimer()
{
    static QPointer<QTimer> t;
    return t;
}

std::function<double()>& clockOverride()
{
    static std::function<double()> c;
    return c;
}

double steadyMicroseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // Starts at one second, so a reading is never 0.
    return 1'000'000.0 + double(timer.nsecsElapsed()) / 1000.0;
}

// Eight digits, the first of them 1: 10,000,000 … 19,999,999.
int newIdentifier()
{
    int id = 1;
    for (int i = 0; i < 7; ++i)
        id = id * 10 + int(QRandomGenerator::global()->bounded(10));
    return id;
}

} // namespace

AKTask::AKTask() : m_identifier(newIdentifier()) {}

AKTask::~AKTask() = default;

void AKTask::setItem(QObject* item)
{
    if (!item)
        throw std::invalid_argument("AKTask must receive a non-nil item to animate.");
    m_item = item;
}

void AKTask::setNextTask(const AKTaskPtr& task)
{
    if (!task)
        return;
    if (!m_next)
        m_next = task;
    else
        m_next->setNextTask(task);
}

int AKTask::Operator_Compare(const AKTask* other) const
{
    if (!other)
        return 1;
    return other->UniqueID() == m_identifier ? 0 : -1;
}

void AKTask::Perform(bool) {}

double AKTask::RunTime() const { return AKCore::Microseconds() - m_startTime; }

void AKTask::Start()
{
    m_startTime = AKCore::Microseconds();
    m_started = true;
    Started();
}

void AKTask::noteFrame(double clock)
{
    LastFrameTime = clock;
    m_hadFrame = true;
}

namespace AKCore {

void setClock(std::function<double()> clock) { clockOverride() = std::move(clock); }

double Microseconds() { return clockOverride() ? clockOverride()() : steadyMicroseconds(); }

const std::vector<AKTaskPtr>& Tasks() { return tasks(); }

void Run(const AKTaskPtr& task)
{
    if (!task)
        return;
    if (!animTimer())
        Start();
    if (QObject* item = task->Item()) {
        auto& t = tasks();
        for (std::size_t i = 0; i < t.size(); ++i) {
            AKTask& running = *t[i];
            if (running.Item() != item)
                continue;
            if (running.ConflictResolutionAction == AKTask::QueueAfterRunning) {
                running.setNextTask(task);
                return;
            }
            if (running.ConflictResolutionAction == AKTask::CancelRunning) {
                Cancel(t[i]);
                break;
            }
        }
    }
    tasks().push_back(task);
}

void Cancel(const AKTaskPtr& task)
{
    // By identity: two tasks never stand for each other, even should their identifiers coincide. The task is read
    // once, before anything is erased: the caller may hand in an entry of the very list erased from.
    const AKTask* const cancelled = task.get();
    auto& t = tasks();
    for (std::size_t i = t.size(); i-- > 0;)
        if (t[i].get() == cancelled)
            t.erase(t.begin() + std::ptrdiff_t(i));
}

void Start()
{
    if (animTimer())
        return;
    auto* timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(TimerPeriodMs);
    QObject::connect(timer, &QTimer::timeout, timer, [] { Frame(); });
    animTimer() = timer;
    timer->start();
}

void Stop()
{
    if (QTimer* timer = animTimer()) {
        timer->stop();
        animTimer() = nullptr;
        timer->deleteLater();
    }
}

QTimer* AnimTimer() { return animTimer(); }

double FramePeriod() { return 1'000'000.0 / double(FPS); }

void Frame()
{
    auto& t = tasks();
    // First pass: start new tasks and give each the ordinary frame that is due. Tasks appended meanwhile are
    // visited in this pass too.
    for (std::size_t i = 0; i < t.size(); ++i) {
        AKTaskPtr task = t[i];
        if (!task->HasStarted())
            task->Start();
        if (!task->HasHadFrame() || Microseconds() - task->LastFrameTime >= FramePeriod()) {
            task->Perform(false);
            task->noteFrame(Microseconds());
        }
    }
    // Second pass, from the end: complete the tasks that are done. A chained task scheduled here waits for the
    // next tick, so its duration counts from then.
    for (std::size_t i = t.size(); i-- > 0;) {
        if (i >= t.size())
            continue; // a completion callback cancelled tasks
        AKTaskPtr task = t[i];
        if (!task->HasCompleted())
            continue;
        task->Perform(true);
        t.erase(t.begin() + std::ptrdiff_t(i));
        if (AKTaskPtr next = task->NextTask())
            Run(next);
        if (task->OnCompleteAction)
            task->OnCompleteAction(*task);
    }
    if (t.empty() && animTimer())
        Stop();
}

} // namespace AKCore
