#pragma once
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "convert/CodecArguments.h"
#include "convert/ConvertBatch.h"
#include "convert/JobScheduler.h"

class MainEngine;
class QueueModel;

// The conversion run: Convert pressed once starts a batch over the checked rows of the queue, pressed again
// stops it. The run hands the job scheduler one job (MainEngine) per checked row, in row order, and says what
// the end of each job means for its row: converted and unchecked, the notification, the music library, the
// source to the Trash; or a failure of the batch's report. A row whose output exists is asked about first; the
// question does not hold up the jobs that run meanwhile. When the last job has ended the batch ends: progress
// reset, the user's attention, a report of the files that failed, the "When finished" action.
class ConversionRun : public QObject, private JobScheduler::Run {
    Q_OBJECT
public:
    enum class State { Idle, Running, Ending };

    // Asks its questions through dialogs; adds outputs to actions' music library when the preferences ask for it.
    ConversionRun(JobScheduler& scheduler, Dialogs& dialogs, SystemActions& actions, QObject* parent = nullptr);

    // The start/stop toggle behind the Convert button.
    void startConverting();
    // Stops the running batch: no further row is handed out, every running job's process (ours only, by its
    // id) is asked to end and its partial output removed once it has; finished outputs stay. Returns at once;
    // the batch ends when the last job has ended.
    void stop();

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    QList<MainEngine*> runningJobs() const;
    // 100 for every checked row of the batch: the denominator of the overall progress bar.
    int totalprogressvalue() const { return m_totalProgressValue; }
    // The rows of the batch, as the status line counts them.
    int checkedRowCount() const { return m_checkedRowCount; }
    int dispatchedRowCount() const { return m_dispatchedRowCount; }

    // Writes the running jobs' progress into their rows now (the scheduler does it every 250 ms).
    void flushProgress() { m_scheduler.flushProgress(); }
    JobScheduler& scheduler() const { return m_scheduler; }

    // The message of the last batch's report (empty when nothing went wrong); for tests and logs.
    QString lastReport() const { return m_lastReport; }

    // The job of one row as the run prepares it: CodecArguments::buildBranch(), and when the row's output exists,
    // the overwrite question first: "<outputName> already exists." / "Do you want to overwrite?" with
    // "Overwrite", "Do not overwrite", "Overwrite All" (Escape or closing it means "Do not overwrite"; "Overwrite
    // All" holds for the rest of the batch). The question does not wait: the result comes now when no question is
    // needed, otherwise nothing comes now and answered gets it once the user has answered (unless context is
    // gone).
    static std::optional<BranchResult> prepareJob(const QueueRow& row, const ConvertSettings& settings,
                                                  const QString& targetFolder,
                                                  const std::shared_ptr<ConvertBatch>& batch, Dialogs& dialogs,
                                                  QObject* context, std::function<void(BranchResult)> answered);

Q_SIGNALS:
    void jobStarted(MainEngine* job);
    void jobEnded(MainEngine* job);
    void batchFinished();

private:
    void startBatch();
    MainEngine* take(const QueueRow& row, const BranchResult& built);
    void completeRow(MainEngine* job);
    QString outputFolderFor(const QueueRow& row) const;

    // The run's part of a batch.
    SchedulerJob* nextJob() override;
    bool exhausted() const override;
    void jobStarting(SchedulerJob* job) override;
    void jobFinished(SchedulerJob* job) override;
    // Each job is built from its own row alone.
    bool startsNextFirst() const override { return true; }
    QString reportText(int failures, bool warnings) const override;
    void batchEnding(bool stopped) override;
    bool madeOutput() const override { return m_convertedRowCount > 0; }
    void batchEnded() override;

    JobScheduler& m_scheduler;
    Dialogs& m_dialogs;
    SystemActions& m_actions;
    QueueModel& m_model;
    State m_state = State::Idle;
    int m_nextRow = 0;
    int m_checkedRowCount = 0;
    int m_dispatchedRowCount = 0;
    int m_convertedRowCount = 0;
    int m_totalProgressValue = 0;
    // A row whose overwrite question is open, and its job once the question is answered.
    struct Answered {
        QueueRow row;
        BranchResult built;
    };
    bool m_asking = false;
    std::optional<Answered> m_answered;
    std::shared_ptr<ConvertBatch> m_batch; // shared: a question open during a stop keeps it alive
    QSet<quint64> m_batchRows;             // ids of the rows the batch started with
    QString m_lastReport;
};

namespace globalFunctions {
// Convert pressed outside merge mode: starts a batch, or stops the one that runs.
void startConverting(ConversionRun& run);
} // namespace globalFunctions
