#pragma once
#include <QObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

#include "intake/CoverExtractor.h"
#include "intake/CueSheet.h"
#include "intake/IntakeRows.h"
#include "intake/MediaProbe.h"

class QueueModel;

// Takes handed-over media files into the queue. Files are taken in the order they arrive; their probes, each
// with its cover, run in parallel on worker threads (one per core), while the rows are added strictly in arrival
// order on the main thread. Nothing here waits in a loop: every step runs from a worker's signal, so the window
// stays responsive. Files handed over while an intake runs join it and are taken after the ones before them. A
// file is taken once, however often it is handed over meanwhile.
//
// For each file, in order: a protected file is reported in a message box; a path that is no regular file (or
// missing, or empty), a file that cannot be read or took too long to read, and a file without an audio stream are
// turned away and named, with the reason, in one message when the pass ends; a
// FLAC, WavPack or APE image with a CUE sheet beside it is offered the split into one row per track; every other
// file becomes one row. Its cover file then belongs to the queue and goes with the last row that shows it.
class Intake : public QObject {
    Q_OBJECT
public:
    // The intake adds its rows to queue.
    explicit Intake(QueueModel& queue, QObject* parent = nullptr);

    QueueModel& queue() const { return m_queue; }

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
    // one line per file, at most kListedRefusals lines with "and N more" as the last.
    static constexpr int kListedRefusals = 12;
    static QString refusalMessage(const QList<Refusal>& refused, QString* informative);

Q_SIGNALS:
    // globalProperties::progresstext changed ("Importing File 3 of 10", or empty at the end).
    void statusChanged();
    // Every file handed over has been handled (also after an empty hand-over).
    void finished();
    // The Add command handed files to the intake: the window shows the queue once this pass has finished,
    // whatever became of them.
    void filesAdded();

private:
    struct Job {
        QString path;
        enum Stage { Waiting, Probing, Extracting, Ready } stage = Waiting;
        MediaProbe::Outcome probe;
        IntakeCover cover;
        MediaProbe* prober = nullptr;
        CoverExtractor* extractor = nullptr;
    };

    void pump();
    void startJobs();
    void startProbe(Job* job);
    void onProbed(Job* job, const MediaProbe::Outcome& outcome);
    void onCovered(Job* job, const IntakeCover& cover);
    void commit(Job& job);
    bool split(const Job& job, const QString& sheetPath, const IntakeCover& cover, const QString& codec);
    QImage placeholderThumbnail();
    void shareEqualCover(IntakeCover& cover);
    void showProgress();
    void setStatus(const QString& text);
    void endPass();

    std::deque<std::unique_ptr<Job>> m_jobs;
    QSet<QString> m_waiting;
    int m_maxParallel = 1;
    int m_done = 0;
    int m_total = 0;
    bool m_passActive = false;
    bool m_committing = false;
    bool m_pumpQueued = false;
    QList<Refusal> m_refused;
    QImage m_placeholderThumbnail;
    qint64 m_placeholderKey = 0;
    static constexpr int kRecentCovers = 16;
    QList<IntakeCover> m_recentCovers;
    QString m_status;
    QueueModel& m_queue;
};

namespace globalFunctions {

// Takes the files waiting in globalProperties::bestanden (in their order) into the intake and empties the
// list. The main window calls it after a drop; files sent by the desktop ("Open with") are appended to
// bestanden and handed over the same way.
void parseDroppedFiles(Intake& intake);

// The Add command: an open dialog for media files; the chosen files are taken in. Does nothing while a
// conversion runs.
void AddFiles(Intake& intake);

} // namespace globalFunctions
