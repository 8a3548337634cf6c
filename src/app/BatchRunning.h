#pragma once
#include <functional>

// Answers whether a batch runs now (a conversion, a merge, the reading of an audio CD); the job scheduler holds
// that state (JobScheduler::isConverting()). The parts that sit below the scheduler and refuse while a batch
// runs are handed one of these by the application object. An empty one answers "no batch".
class BatchRunning {
public:
    BatchRunning() = default;
    explicit BatchRunning(std::function<bool()> check) : m_check(std::move(check)) {}
    bool operator()() const { return m_check && m_check(); }

private:
    std::function<bool()> m_check;
};
