#include "intake/MediaProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "intake/AvProbe.h"
#include "intake/CoverExtractor.h"
#include "queue/TemporaryCovers.h"

namespace {
int g_timeoutMs = 25000;

// What a probe made that nobody takes any more.
void discard(const MediaProbe::Outcome& o) { TemporaryCovers::discard(o.cover.file); }
} // namespace

struct MediaProbe::Running {
    std::atomic_bool cancelled{false};
};

MediaProbe::MediaProbe(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MediaProbe::onTimeout);
}

MediaProbe::~MediaProbe() { cancel(); }

int MediaProbe::timeoutMs() { return g_timeoutMs; }
void MediaProbe::setTimeoutMs(int ms) { g_timeoutMs = ms; }

// The pool lives as long as the process. The application waits for its probes as it ends, before anything they
// use is taken down; each one given up stops at its next read.
QThreadPool* MediaProbe::pool()
{
    static QThreadPool* workers = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        qAddPostRoutine([] { MediaProbe::pool()->waitForDone(); });
        return p;
    }();
    return workers;
}

MediaProbe::Outcome MediaProbe::run(const QString& mediaPath, bool takeCover, int timeoutMs,
                                    const std::atomic_bool* cancel, bool waitForCover)
{
    return run(mediaPath, takeCover, AvProbe::Clock::now() + std::chrono::milliseconds(timeoutMs), cancel,
               waitForCover);
}

void MediaProbe::settleCover(Outcome& outcome)
{
    if (outcome.coverPending.bytes.isEmpty())
        return;
    outcome.cover = CoverExtractor::fromPicture(std::exchange(outcome.coverPending, {}));
}

MediaProbe::Outcome MediaProbe::run(const QString& mediaPath, bool takeCover, AvProbe::Clock::time_point deadline,
                                    const std::atomic_bool* cancel, bool waitForCover)
{
    Outcome o;
    const AvProbe::Report report = AvProbe::probe(mediaPath, deadline, cancel);
    if (!report.completed)
        return o;
    o.completed = true;
    o.refusal = report.refusal;
    o.error = report.error;
    o.result = ProbeReport::parse(QString::fromUtf8(report.text));
    o.result.durationMicros = report.durationMicros;
    o.result.durationUnsure = report.durationUnsure;
    o.result.lengthStated = report.lengthStated;
    o.result.frameMicros = report.frameMicros;
    if (report.durationMicros >= 0)
        o.result.durationSeconds = double(report.durationMicros) / 1e6;
    else if (report.durationUnsure)
        o.result.durationSeconds = -1;
    const ProbeResult& r = o.result;
    // At most one cover per file, and only for a file that can become a row.
    if (takeCover && r.hasAudio() && r.coverAvailable && r.isEncrypted.isEmpty()) {
        if (!report.picture.isEmpty()) {
            const PictureBytes picture{report.picture, report.pictureHash};
            bool pending = false;
            o.cover = CoverExtractor::fromPicture(picture, waitForCover ? nullptr : &pending);
            // The report's bytes may be the libraries' own, which go with it.
            if (pending)
                o.coverPending = {PictureBytes::owned(picture.bytes), picture.hash};
        } else
            o.coverNeedsFrame = report.videoWithoutPicture;
    }
    if (cancel && cancel->load()) {
        discard(o);
        return {};
    }
    return o;
}

void MediaProbe::start(const QString& mediaPath)
{
    cancel();
    auto running = std::make_shared<Running>();
    m_running = running;
    const QString path = QFileInfo(mediaPath).absoluteFilePath();
    const int timeout = g_timeoutMs;
    // The worker stops reading when this probe is given up, also when it had to wait for a free thread.
    const AvProbe::Clock::time_point deadline = AvProbe::Clock::now() + std::chrono::milliseconds(timeout);

    // The watcher belongs to no probe: it may outlive a probe that gave up, to throw away what the worker made.
    auto* watcher = new QFutureWatcher<Outcome>();
    QPointer<MediaProbe> self(this);
    connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, running, self] {
        const Outcome o = watcher->result();
        watcher->deleteLater();
        if (!self || running->cancelled.load() || self->m_running != running) {
            discard(o);
            return;
        }
        self->m_timer->stop();
        self->m_running.reset();
        Q_EMIT self->finished(o);
    });
    m_timer->start(timeout);
    watcher->setFuture(QtConcurrent::run(
        pool(), [path, deadline, running] { return run(path, false, deadline, &running->cancelled); }));
}

bool MediaProbe::isRunning() const { return m_running != nullptr; }

void MediaProbe::cancel()
{
    m_timer->stop();
    if (m_running) {
        m_running->cancelled.store(true);
        m_running.reset();
    }
}

void MediaProbe::onTimeout()
{
    cancel();
    Q_EMIT finished(Outcome{});
}
