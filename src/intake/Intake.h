#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

#include "app/BatchRunning.h"
#include "intake/CoverExtractor.h"
#include "intake/CueSheet.h"
#include "intake/IntakeRows.h"
#include "intake/MediaProbe.h"

class Dialogs;
class QueueModel;

// Takes handed-over media files into the queue. Files are taken in the order they arrive; their probes, each
// with its cover and the file-system look-ups its row needs, run in parallel on worker threads (one per core),
// each worker taking the next waiting file as it finishes one, while the rows are added strictly in arrival
// order on the main thread, many at a time. Nothing here waits in a loop: the workers wake the main thread once
// for whatever they finished meanwhile, and a long run of rows is added in slices with events between them, so
// the window stays responsive. Files handed over while an intake runs join it and are taken after the ones
// before them. A file is taken once, however often it is handed over meanwhile. A probe that has not finished
// in time (MediaProbe::timeoutMs(), counted from its start, or from the moment its file was next in line when
// every worker is held up) is given up; whatever its worker still makes is thrown away.
//
// For each file, in order: a protected file is reported in a message box; a path that is no regular file (or
// missing, or empty), a file that cannot be read or took too long to read, and a file without an audio stream are
// turned away and named, with the reason, in one message when the pass ends; a
// FLAC, WavPack or APE image with a CUE sheet beside it is offered the split into one row per track (the sheet is
// read and decoded by the worker that probed the image, never on the main thread); every other
// file becomes one row. Its cover file then belongs to the queue and goes with the last row that shows it.
class Intake : public QObject {
    Q_OBJECT
public:
    // The intake adds its rows to queue; batchRunning: whether a batch runs now (the Add command is refused
    // meanwhile); dialogs: where it asks and tells.
    Intake(QueueModel& queue, BatchRunning batchRunning, Dialogs& dialogs, QObject* parent = nullptr);
    ~Intake() override;

    QueueModel& queue() const { return m_queue; }
    bool batchRuns() const { return m_batchRunning(); }
    // Where the intake (and its Add command) asks and tells.
    Dialogs& dialogs() const { return m_dialogs; }
    // The status line while files are taken in ("Importing File 3 of 10"); empty when none is.
    QString statusText() const { return m_status; }

    // Adds files (paths) to the intake, in this order, and returns at once.
    void take(const QStringList& paths);
    // True from the first file taken until the last one is handled.
    bool isRunning() const { return m_passActive; }

    int maxParallel() const { return m_maxParallel; }
    void setMaxParallel(int jobs);

    // Ends every running tool and forgets the waiting files (when the program quits).
    void cancelAll();

    // A file the intake turned away, and why in plain words ("not found", "empty", "no audio stream" ...).
    struct Refusal {
        QString path;
        QString reason;
    };
    // The closing message of a pass that turned files away (its text, and the list as the informative text):
    // one line per file, at most kListedRefusals lines with "and N more" as the last. *details: the whole list
    // when it was cut short, else empty.
    static constexpr int kListedRefusals = 12;
    static QString refusalMessage(const QList<Refusal>& refused, QString* informative, QString* details = nullptr);

Q_SIGNALS:
    // The intake's status line changed ("Importing File 3 of 10", or empty at the end).
    void statusChanged(const QString& text);
    // Every file handed over has been handled (also after an empty hand-over).
    void finished();
    // The Add command handed files to the intake: the window shows the queue once this pass has finished,
    // whatever became of them.
    void filesAdded();

private:
    struct Job;
    struct Probed;
    struct Work;

    static void runWorker(const std::shared_ptr<Work>& work);
    void startWorkers();
    void onReported();
    void onCovered(Job* job, const IntakeCover& cover);
    void pump();
    void queuePump();
    void watchFront();
    void giveUpFront();
    void commit(Job& job);
    void appendRow(QueueRow row);
    void flushRows();
    QString defaultCodec();
    bool split(const Job& job, const IntakeCover& cover, const QString& codec);
    QImage placeholderThumbnail();
    void shareEqualCover(IntakeCover& cover);
    void showProgress();
    void setStatus(const QString& text);
    void endPass();

    QueueModel& m_queue; // where the rows go
    BatchRunning m_batchRunning;
    Dialogs& m_dialogs;
    std::deque<std::shared_ptr<Job>> m_jobs; // in arrival order, until committed
    std::shared_ptr<Work> m_work;            // what the workers share with the main thread
    std::deque<QueueRow> m_rows;             // committed rows not yet in the queue
    QString m_codec;                         // the default codec during one pass of pump(); empty: read it
    QTimer* m_giveUp = nullptr;              // the time-out of the file next in line
    QTimer* m_nextPass = nullptr;            // the next look at what the workers finished
    QElapsedTimer m_lastPass;                // since the last look
    QSet<QString> m_waiting;
    int m_maxParallel = 1;
    int m_done = 0;
    int m_total = 0;
    bool m_passActive = false;
    // The pass has put its first rows in the queue (the first of them became the queue's current row).
    bool m_passArrived = false;
    bool m_committing = false;
    bool m_pumpQueued = false;
    QList<Refusal> m_refused;
    QImage m_placeholderThumbnail;
    qint64 m_placeholderKey = 0;
    static constexpr int kRecentCovers = 16;
    QList<IntakeCover> m_recentCovers;
    QString m_status;
};

namespace globalFunctions {

// Takes files (in their order) into the intake, after any it is still taking in. The main window calls it with the
// files of a drop; the files sent by the desktop ("Open with") are handed over the same way.
void parseDroppedFiles(Intake& intake, const QStringList& files);

// The Add command: an open dialog for media files; the chosen files are taken in. Does nothing while a
// conversion runs.
void AddFiles(Intake& intake);

} // namespace globalFunctions
