#pragma once
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "intake/AvProbe.h"
#include "intake/IntakeRows.h"
#include "intake/PictureBytes.h"
#include "intake/ProbeReport.h"

class QTimer;
class QThreadPool;

// One probe of one media file, in this process on a worker thread (AvProbe), read into a ProbeResult (start()
// takes out no cover; run(), asked for it, also takes out the file's embedded cover). The probe gives up after its
// time-out and reports completed = false, so the caller adds no row for the file; a worker that is
// still busy then is left to end on its own, and whatever it still makes is thrown away.
class MediaProbe : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool completed = false; // false: given up on the time-out
        QString refusal;        // why the path was not opened at all ("not found", "not a regular file", "empty")
        QString error;          // why an opened file could not be read, else empty
        ProbeResult result;
        IntakeCover cover;            // the embedded cover, when asked for and found (cover.file empty: none)
        bool coverNeedsFrame = false; // the only picture is a real video stream: its first frame is the cover
        // A probe that would not wait for a cover: the embedded picture whose cover another worker was still making
        // (empty: none). settleCover() takes the cover once CoverExtractor::beingMade() is false.
        PictureBytes coverPending;
    };

    explicit MediaProbe(QObject* parent = nullptr);
    ~MediaProbe() override;

    void start(const QString& mediaPath);
    bool isRunning() const;
    // Forgets the running probe without reporting.
    void cancel();

    // 25 s in the program; tests shorten it.
    static int timeoutMs();
    static void setTimeoutMs(int ms);

    // The worker threads of every probe: one per core.
    static QThreadPool* pool();

    // The whole probe of one file on the calling thread (what each worker runs).
    // waitForCover false: a cover that another worker is making is left pending (Outcome::coverPending).
    static Outcome run(const QString& mediaPath, bool takeCover, int timeoutMs, const std::atomic_bool* cancel,
                       bool waitForCover = true);
    static Outcome run(const QString& mediaPath, bool takeCover, AvProbe::Clock::time_point deadline,
                       const std::atomic_bool* cancel, bool waitForCover = true);
    // Takes the pending cover of an outcome, waiting while another worker still makes it.
    static void settleCover(Outcome& outcome);

Q_SIGNALS:
    void finished(const MediaProbe::Outcome& outcome);

private:
    void onTimeout();

    struct Running;
    std::shared_ptr<Running> m_running;
    QTimer* m_timer = nullptr;
};
