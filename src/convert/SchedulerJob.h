#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// One piece of work of a batch that the job scheduler runs in one of its slots: a transcoder job (MainEngine),
// the reading of an audio CD track. The scheduler starts it, asks for its progress, and may ask it to end
// (terminate, and kill when it has not ended in time). The job says once, with finished(), that it has ended
// and how: after a stop too, and only once its process has really ended.
class SchedulerJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Succeeded, Failed, Cancelled };

    using QObject::QObject;

    quint64 rowId = 0; // the queue row the job works for (0: none); its progress is shown there

    virtual void start() = 0;
    // Asks the job to end now, without waiting: its process (ours, by its id) is asked to terminate; finished()
    // follows once it has ended. A job with nothing running ends at once.
    virtual void terminate() = 0;
    // Ends at once whatever terminate() has not ended yet.
    virtual void kill() {}
    // Percent done; -1 while nothing is known.
    virtual double progress() const { return -1; }
    // The process running now (0 when none).
    virtual qint64 processId() const { return 0; }

    Outcome outcome() const { return m_outcome; }
    bool isEnded() const { return m_outcome != Outcome::Running; }
    // Why the job failed, for the user (the tool's own last error line where there is one).
    QString failure() const { return m_failure; }
    // The tool could not create this job's output file (its folder is missing or cannot be written).
    bool writeError() const { return m_writeError; }
    // Problems that did not fail the job (a cover that could not be added …).
    QStringList warnings() const { return m_warnings; }

Q_SIGNALS:
    void finished(SchedulerJob* job);

protected:
    // Records the outcome and emits finished(), once.
    void endWith(Outcome outcome)
    {
        if (isEnded())
            return;
        m_outcome = outcome;
        Q_EMIT finished(this);
    }

    QString m_failure;
    bool m_writeError = false;
    QStringList m_warnings;

private:
    Outcome m_outcome = Outcome::Running;
};
