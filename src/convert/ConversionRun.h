#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "convert/ConvertBatch.h"

class MainEngine;
struct QueueRow;
struct JobCommand;

// What a conversion run asks of the main window. Every hook is optional; a run without a window (tests,
// benchmarks) leaves them empty. (The play button's picture goes through ToolbarLinks::setRunActive.)
struct RunHooks {
    std::function<void()> updateCountCanvas;                  // file-count label (shows progresstext)
    std::function<void(int value)> setTotalProgressValue;     // denominator of the overall progress bar
    std::function<void(bool on)> setProgressTimerRunning;     // the 500 ms overall progress timer
    std::function<void(const QString& text)> showProgressOverlay; // place the overlay over the pages, show text
    std::function<void()> hideProgressOverlay;
    std::function<void()> requestAttention;                   // ask for the user's attention when not active
};

// The conversion run: Convert pressed once starts a batch over the checked rows of the queue, pressed again
// stops it. The batch is driven by events: it starts jobs (MainEngine) up to the job limit, in row order, and
// starts the next row's job whenever one ends; nothing waits in a loop. When the last job has ended the batch
// ends: progress reset, the user's attention, a report of the files that failed, the "When finished" action.
class ConversionRun : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Ending };

    static ConversionRun& instance();

    void setHooks(RunHooks hooks) { m_hooks = std::move(hooks); }
    const RunHooks& hooks() const { return m_hooks; }

    // The start/stop toggle behind the Convert button.
    void startConverting();
    // Stops the running batch: no further row is handed out, every running job's process (ours only, by its
    // id) is ended and its partial output removed; finished outputs stay. Then the batch ends.
    void stop();

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    QList<MainEngine*> runningJobs() const;
    // 100 for every checked row of the batch: the denominator of the overall progress bar.
    int totalprogressvalue() const { return m_totalProgressValue; }
    // The rows of the batch, as the status line counts them.
    int checkedRowCount() const { return m_checkedRowCount; }
    int dispatchedRowCount() const { return m_dispatchedRowCount; }

    // The job limit: the allowed-threads preference (index 1 to 8 gives 1 to 8 jobs; 0, automatic, gives half
    // the processor count), at least 1; 1 when any queued row is an audio CD track.
    static int jobLimit(int allowedThreadsIndex, int processorCount, bool anyCdTrack);

    // The address the write-error message asks the user to write to.
    static QString supportAddress();
    static void setSupportAddress(const QString& address);

    // Writes the running jobs' progress into their rows (colProgress and the grid item), changed rows only.
    // The run does this every 250 ms, so the list repaints a few times a second however many jobs run.
    void flushProgress();

    // The message of the last batch's report (empty when nothing went wrong); for tests and logs.
    QString lastReport() const { return m_lastReport; }

Q_SIGNALS:
    void jobStarted(MainEngine* job);
    void jobEnded(MainEngine* job);
    void batchFinished();

private:
    ConversionRun();

    void startBatch();
    void dispatch();
    void launch(int index, const QueueRow& row, const JobCommand& job);
    void jobFinished(MainEngine* job);
    void maybeFinish();
    void endBatch();
    QString outputFolderFor(const QueueRow& row) const;
    QString composeReport(QString* informative) const;

    RunHooks m_hooks;
    State m_state = State::Idle;
    quint64 m_generation = 0;
    bool m_dispatching = false;
    int m_nextRow = 0;
    int m_checkedRowCount = 0;
    int m_dispatchedRowCount = 0;
    int m_totalProgressValue = 0;
    bool m_writeError = false;
    std::shared_ptr<ConvertBatch> m_batch; // shared: a question open during a stop keeps it alive
    QList<QPointer<MainEngine>> m_running;
    QSet<quint64> m_batchRows; // ids of the rows the batch started with
    QStringList m_failures; // "file: reason"
    QStringList m_warnings;
    QString m_lastReport;
    QTimer m_progressFlush;
};

namespace globalFunctions {
// Convert pressed outside merge mode: starts a batch, or stops the one that runs.
void startConverting();
} // namespace globalFunctions
