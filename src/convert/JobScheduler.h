#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class Dialogs;
class QueueModel;
struct QueueRow;
class SchedulerJob;
class SystemActions;

// The one scheduler of the program's batches: a conversion, a merge, the reading of an audio CD. A run supplies
// the batch's jobs one at a time and says what the end of each job means for it; the scheduler owns the rest:
// the job slots (ThreadsAllowed, Threadteller), handing out jobs whenever a slot is free, the
// stop, the progress of the running jobs in their rows, the notifications, the moving of sources to the Trash,
// and the end of the batch with its report and the "When finished" action (after a batch that ended by itself
// and converted at least one row only).
//
// Nothing waits: jobs report their end with a signal. Stop asks every running job to end at once and returns;
// one timer kills, a few seconds later, whatever has not ended; the batch ends once the last of them has.
//
// The scheduler announces with signals; the main window connects them to its count label, progress overlay,
// progress bar, toolbar and notifications.
class JobScheduler : public QObject {
    Q_OBJECT
public:
    // What a run supplies.
    class Run {
    public:
        virtual ~Run() = default;
        // The next job to start (the scheduler takes it and starts it), or nullptr when none is ready now.
        virtual SchedulerJob* nextJob() = 0;
        // True once no further job will come: the batch ends when, besides, no job runs any more.
        virtual bool exhausted() const = 0;
        // A job is about to start (it is counted among the running jobs already).
        virtual void jobStarting(SchedulerJob* job) { Q_UNUSED(job); }
        // A job has ended, in any way: done, failed, or stopped.
        virtual void jobFinished(SchedulerJob* job) = 0;
        // True: the slot of a job that succeeded takes the next job before jobFinished() runs for it (the next
        // job then never depends on what jobFinished() does).
        virtual bool startsNextFirst() const { return false; }
        // The running jobs' progress has just been written into their rows.
        virtual void progressFlushed() {}
        // The first line of the batch's report for this many failures and any warnings; empty for none.
        virtual QString reportText(int failures, bool warnings) const = 0;
        // The batch's jobs have all ended; the run's last work before the report (stopped: by Stop or abort()).
        virtual void batchEnding(bool stopped) { Q_UNUSED(stopped); }
        // After batchEnding(): the batch converted at least one row (a user's batch runs its "When finished"
        // action only then, and only when it was not stopped).
        virtual bool madeOutput() const { return false; }
        // The batch has ended: its report has been answered, the scheduler is free.
        virtual void batchEnded() {}
    };

    // How a batch shows itself: a user's batch (a conversion or a merge) sets the program's run state, shows the
    // play button's stop picture and ends with the user's attention, the report and the "When finished" action.
    // A quiet batch (the CD import) only runs its jobs.
    enum class Kind { UserBatch, Quiet };

    // The end of a batch reports through dialogs, moves sources to actions' Trash and runs its "When finished"
    // action.
    JobScheduler(QueueModel& model, Dialogs& dialogs, SystemActions& actions, QObject* parent = nullptr);
    ~JobScheduler() override;
    QueueModel& model() const { return m_model; }

    // Starts a batch of run (nothing is handed out before dispatch()). A user's batch takes the job limit from
    // the preferences (jobLimit()); a quiet one takes jobLimit as given. False while another batch is active.
    bool begin(Run* run, Kind kind = Kind::UserBatch, int jobLimit = 1);
    // Hands out jobs while a slot is free and the run has one; ends the batch when all is done.
    void dispatch();
    // Stop: no further job is handed out; every running job is asked to end (our processes only, by their ids)
    // and, when it has not ended after a few seconds, killed. Returns at once; the batch ends when the last job
    // has ended.
    void stop();
    // The program is ending (a quit, a logout's signal): the report of a batch that ends from now on goes to the
    // log rather than to a box that would hold the program's end until somebody answers it.
    void setProgramEnding() { m_programEnding = true; }
    // The run's own failure ends the batch the same way; its report says why.
    void abort() { stop(); }
    // Ends a batch that has not handed out any job (the merge's file dialog was cancelled): no report, no
    // "When finished" action.
    void cancel();

    bool isActive() const { return m_run != nullptr; }

    // The program's run state: true while a user's batch (a conversion, a merge) or the audio CD import runs.
    // Every command that would change the queue, the settings or the output folder refuses meanwhile. The CD
    // import, which is busy before and between its jobs, holds the state itself for its whole length.
    bool isConverting() const { return m_converting; }
    void setConverting(bool on) { m_converting = on; }

    // The batch's state.
    int Threadteller() const { return m_threadteller; }     // the jobs running now
    int ThreadsAllowed() const { return m_threadsAllowed; } // the batch's job slots
    // True once no further job is to be handed out (a stop, or a run's own reason); cleared when the batch ends.
    bool CancelConverting() const { return m_cancelConverting; }
    void setCancelConverting() { m_cancelConverting = true; }
    // The overall progress: each checked row's progress plus 100 for each row done (the bar's numerator).
    int canvasFileProgress() const { return m_canvasFileProgress; }
    // The output folder (empty = none): the one chosen at start-up, then the folder of the file last handed out.
    const QString& targetFolder() const { return m_targetFolder; }
    void setTargetFolder(const QString& folder) { m_targetFolder = folder; }
    bool isActiveRun(const Run* run) const { return m_run == run; }
    QList<SchedulerJob*> runningJobs() const;
    // The number of the current batch: an answer or a step of an earlier batch that arrives late finds another
    // number and is dropped.
    quint64 batchNumber() const { return m_batch; }
    bool isCurrent(quint64 batch) const { return m_run && batch == m_batch; }

    // Writes the running jobs' progress into their rows (colProgress and the grid item), changed rows only.
    // The scheduler does this every 250 ms, so the list repaints a few times a second however many jobs run.
    void flushProgress();

    // What the runs show while they work.
    void setStatus(const QString& text); // the batch's status line, which the count label shows (progresstext())
    // The batch's status line ("Converting File 3 of 10", the merge's steps); empty when none is set.
    const QString& progresstext() const { return m_status; }
    void showOverlay(const QString& text); // the progress overlay over the pages, with text
    void setTotalProgress(int total);      // denominator of the overall progress bar
    void setOverallProgress(int value);    // canvasFileProgress()
    void startProgressDisplay();           // the window's overall progress timer runs

    // The user's notification after a file was made (the desktop's notifications, and notified()).
    void notify(const QString& subtitle, const QString& text);
    // A failure of the batch ("name: reason" in the report); writeError: the output could not be written,
    // which the report says first.
    void addFailure(const QString& name, const QString& reason, bool writeError = false);
    // Moves sources whose outputs were verified to the Trash: each file once, none in keep, and none that a
    // checked row of the queue still has to read. A file that cannot be moved is a warning of the report. The
    // program's own temporary files (in the private temporary folder) are deleted instead.
    void DeleteFiles(const QStringList& sources, const QStringList& keep = {});

    // The message of the last batch's report (empty when nothing went wrong); for tests and logs.
    QString lastReport() const { return m_lastReport; }

    // The row pass of a start: every row leaves the last batch's done mark behind; each checked row starts
    // afresh (not converted, no output, its grid item not finished). The checked rows' indexes in queue order.
    QList<int> resetRows();

    // The job limit: the allowed-threads preference (index 1 to 8 gives 1 to 8 jobs; 0, automatic, gives half
    // the processor count), at least 1; 1 when any queued row is an audio CD track.
    static int jobLimit(int allowedThreadsIndex, int processorCount, bool anyCdTrack);
    // The transcoder could not create this job's output: it names the output path, then "No such file".
    static bool isWriteError(const QByteArray& toolOutput, const QString& outputPath);
    // The report's first line for a write error.
    static QString writeErrorText();
    // The address the write-error message asks the user to write to.
    static QString supportAddress();
    // The marks of a row whose work is done: converted, unchecked, done, its output, its grid item finished.
    static void markConverted(QueueRow& row, const QString& outputPath);
    // What the user knows a row by: its file name, else the name of its source; one track of a split image adds
    // its number and title: live.flac, track 3 "Intro".
    static QString displayName(const QueueRow& row);
    // The number at the start of a text ("215.3" → 215.3, "12 s" → 12); 0 when it starts with none.
    static double leadingNumber(const QString& text);

Q_SIGNALS:
    void runActiveChanged(bool active);      // the play button: stop picture while a user's batch is active
    void statusChanged(const QString& text); // the batch's status line (empty: none): the count label
    void totalProgressChanged(int total);    // the overall progress bar's denominator
    void overallProgressChanged(int value);  // canvasFileProgress() moved
    void progressDisplayRunning(bool on);    // the window's overall progress timer
    void overlayShown(const QString& text);
    void overlayHidden();
    void attentionRequested();
    void notified(const QString& title, const QString& subtitle, const QString& text);
    void jobStarted(SchedulerJob* job);
    void jobEnded(SchedulerJob* job);
    void batchFinished();

private:
    // Hands out jobs while a slot is free and the run has one; false when it could not (already handing out,
    // no batch, or the batch is ending).
    bool handOut();
    void launch(SchedulerJob* job);
    void onJobFinished(SchedulerJob* job);
    void killLeftovers();
    void maybeEnd();
    void endBatch();

    QueueModel& m_model;
    Dialogs& m_dialogs;
    SystemActions& m_actions;
    Run* m_run = nullptr;
    Kind m_kind = Kind::UserBatch;
    quint64 m_batch = 0;
    bool m_dispatching = false;
    bool m_stopping = false;
    bool m_ending = false;
    bool m_programEnding = false;
    QList<QPointer<SchedulerJob>> m_running;
    QStringList m_failures; // "name: reason"
    QStringList m_warnings;
    bool m_writeError = false;
    QString m_lastReport;
    int m_threadteller = 0;
    int m_threadsAllowed = 0;
    bool m_cancelConverting = false;
    bool m_converting = false;
    QString m_status;
    int m_canvasFileProgress = 0;
    int m_totalProgress = 0; // the batch's whole work, as last announced
    QString m_targetFolder;
    QTimer m_progressFlush;
    QTimer m_killTimer;
};
