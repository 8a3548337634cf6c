#include "intake/Intake.h"
#include "app/ScalePicture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "intake/AvProbe.h"

#include "app/FileTypes1.h"
#include "app/Resources.h"
#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "intake/CueReference.h"
#include "queue/QueueCursor.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "platform/Dialogs.h"
#include "platform/Logging.h"
#include "platform/SpecialFolders.h"

namespace {

const QString kSplitQuestion = QStringLiteral("Do you want to split all audio tracks?");
const QString kSplitButton = QStringLiteral("Split Audio Tracks");
const QString kContinueButton = QStringLiteral("Continue");

QString wholeFileInstead() { return QStringLiteral("The whole file is added instead."); }

} // namespace

// One file of the intake. The main thread owns it; a worker writes the probe's part (outcome, sheet and its tracks, facts) and
// hands it over under the work's lock.
struct Intake::Job {
    QString path;
    enum Stage { Waiting, Probing, Extracting, Ready } stage = Waiting; // the main thread's view
    MediaProbe::Outcome probe;
    QString sheet;                 // the CUE sheet beside it, if any
    QString sheetUnread;           // why that sheet could not be read; empty when it was
    CueSheet::Sheet tracks;        // what the sheet holds for this file, read by the worker
    IntakeRows::SourceFacts facts; // its folder and size, for its row
    IntakeCover cover;
    CoverExtractor* extractor = nullptr;
    std::atomic_bool cancelled{false}; // given up or forgotten: the worker throws its result away
    // Under the work's lock:
    bool started = false; // a worker has taken it
    AvProbe::Clock::time_point startedAt;
    // The main thread's: since when it is next in line.
    AvProbe::Clock::time_point frontSince;
};

// A probed file, its sheet and facts, on its way to the main thread.
struct Intake::Probed {
    std::shared_ptr<Job> job;
    MediaProbe::Outcome outcome;
    QString sheet, sheetUnread;
    CueSheet::Sheet tracks;
    IntakeRows::SourceFacts facts;
};

// What the main thread and the workers share; every field is guarded by the lock.
struct Intake::Work {
    QMutex lock;
    std::deque<std::shared_ptr<Job>> waiting;   // not yet taken by a worker, in arrival order
    std::vector<std::shared_ptr<Job>> reported; // probed since the main thread last looked
    // Probed, with a cover another worker is still making (MediaProbe::Outcome::coverPending): the first worker
    // between two files once it is made hands it over, the worker that made it mostly.
    std::vector<Probed> coverPending;
    int workers = 0;     // workers running, or handed to the pool and not yet ended
    QWaitCondition idle; // woken when a worker ends
    int timeoutMs = 0;
    bool wakeQueued = false; // the main thread has been woken and not yet looked
    Intake* owner = nullptr; // null once the intake is gone
};

namespace {

// A probe's cover file that nobody takes any more.
void discardCover(const MediaProbe::Outcome& o) { TemporaryCovers::discard(o.cover.file); }

// The tracks of the sheet at sheetPath for the image at imagePath; *unread: why the file could not be read.
CueSheet::Sheet readSheet(const QString& sheetPath, const QString& imagePath, double imageSeconds, QString* unread)
{
    QFile f(sheetPath);
    if (!f.open(QIODevice::ReadOnly)) {
        *unread = f.errorString();
        return {};
    }
    return CueSheet::read(f.readAll(), imagePath, imageSeconds);
}

// A pass of pump() adds rows for at most this long before the window gets its events.
constexpr qint64 kCommitSliceMs = 40;
// Files finishing close together are taken together: the main thread looks at most this often.
constexpr qint64 kPassEveryMs = 16;

} // namespace

Intake::Intake(QueueModel& queue, BatchRunning batchRunning, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_queue(queue), m_batchRunning(std::move(batchRunning)), m_dialogs(dialogs),
      m_work(std::make_shared<Work>())
{
    m_work->owner = this;
    m_maxParallel = qMax(1, QThread::idealThreadCount());
    m_giveUp = new QTimer(this);
    m_giveUp->setSingleShot(true);
    connect(m_giveUp, &QTimer::timeout, this, &Intake::giveUpFront);
    m_nextPass = new QTimer(this);
    m_nextPass->setSingleShot(true);
    connect(m_nextPass, &QTimer::timeout, this, &Intake::onReported);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Intake::cancelAll);
}

// A worker still busy with a file given up or forgotten stops at its probe's next read (the cancel flag), or
// once its cover is made, and ends without looking at the intake again. The intake waits for that: nothing a
// worker still runs outlives what it uses (the cover store, the libraries' log capture, the application).
Intake::~Intake()
{
    cancelAll();
    QMutexLocker locked(&m_work->lock);
    m_work->owner = nullptr;
    while (m_work->workers > 0)
        m_work->idle.wait(&m_work->lock);
}

void Intake::setMaxParallel(int jobs) { m_maxParallel = qMax(1, jobs); }

void Intake::take(const QStringList& paths)
{
    bool added = false;
    {
        QMutexLocker locked(&m_work->lock);
        for (const QString& p : paths) {
            if (p.isEmpty())
                continue;
            const QString path = QFileInfo(p).absoluteFilePath();
            if (m_waiting.contains(path))
                continue;
            m_waiting.insert(path);
            auto job = std::make_shared<Job>();
            job->path = path;
            job->stage = Job::Probing;
            m_jobs.push_back(job);
            m_work->waiting.push_back(std::move(job));
            ++m_total;
            m_passActive = true;
            added = true;
        }
    }
    if (!m_passActive) {
        // Nothing to take: the caller still gets its closing signal, after it has returned.
        QMetaObject::invokeMethod(this, &Intake::finished, Qt::QueuedConnection);
        return;
    }
    showProgress();
    if (added)
        startWorkers();
    watchFront();
}

void Intake::cancelAll()
{
    m_giveUp->stop();
    m_nextPass->stop();
    {
        QMutexLocker locked(&m_work->lock);
        m_work->wakeQueued = false;
        for (const auto& job : m_jobs) {
            job->cancelled = true;
            // A probe handed over already made its cover; one still running throws its own away.
            if (job->stage == Job::Probing && job->probe.completed)
                discardCover(job->probe);
        }
        m_work->waiting.clear();
        m_work->reported.clear();
        m_work->coverPending.clear(); // they hold no cover yet
    }
    for (auto& job : m_jobs) {
        delete job->extractor;
        job->extractor = nullptr;
        TemporaryCovers::discard(job->cover.file);
    }
    m_jobs.clear();
    m_rows.clear();
    m_waiting.clear();
    m_refused.clear();
    if (m_passActive)
        endPass();
}

void Intake::startWorkers()
{
    QMutexLocker locked(&m_work->lock);
    m_work->timeoutMs = MediaProbe::timeoutMs();
    const int wanted = int(std::min<size_t>(size_t(m_maxParallel), m_work->waiting.size()));
    while (m_work->workers < wanted) {
        ++m_work->workers;
        MediaProbe::pool()->start([work = m_work] { runWorker(work); });
    }
}

// A worker: takes the next waiting file until none is left; probes it with its cover, finds its sheet and the
// facts of its row, and hands it to the main thread, waking it once for whatever finishes before it looks.
void Intake::runWorker(const std::shared_ptr<Work>& work)
{
    const auto report = [&work](Probed& p) {
        QMutexLocker locked(&work->lock);
        if (p.job->cancelled || !work->owner) {
            locked.unlock();
            discardCover(p.outcome);
            return;
        }
        Job& job = *p.job;
        job.probe = std::move(p.outcome);
        job.sheet = std::move(p.sheet);
        job.sheetUnread = std::move(p.sheetUnread);
        job.tracks = std::move(p.tracks);
        job.facts = std::move(p.facts);
        work->reported.push_back(std::move(p.job));
        if (!work->wakeQueued) {
            work->wakeQueued = true;
            QMetaObject::invokeMethod(work->owner, &Intake::onReported, Qt::QueuedConnection);
        }
    };
    // The tracks of an album reach the workers together, and one of them makes the album's cover: the others do
    // not wait for it but go on with the next files. Between two files a worker hands over those whose covers are
    // made (all of them when wait is true, waiting for their covers as long as they are being made).
    const auto settle = [&work, &report](bool wait) {
        std::vector<Probed> ready;
        {
            QMutexLocker locked(&work->lock);
            std::vector<Probed>& pending = work->coverPending;
            for (auto it = pending.begin(); it != pending.end();) {
                if (!wait && !it->job->cancelled && CoverExtractor::beingMade(it->outcome.coverPending)) {
                    ++it;
                    continue;
                }
                ready.push_back(std::move(*it));
                it = pending.erase(it);
            }
        }
        for (Probed& p : ready) {
            if (!p.job->cancelled)
                MediaProbe::settleCover(p.outcome);
            report(p);
        }
    };
    for (;;) {
        settle(false);
        std::shared_ptr<Job> job;
        int timeoutMs = 0;
        {
            QMutexLocker locked(&work->lock);
            while (!work->waiting.empty() && work->waiting.front()->cancelled)
                work->waiting.pop_front();
            if (work->waiting.empty() && !work->coverPending.empty()) {
                locked.unlock();
                settle(true);
                continue;
            }
            if (work->waiting.empty()) {
                --work->workers;
                work->idle.wakeAll();
                return;
            }
            job = std::move(work->waiting.front());
            work->waiting.pop_front();
            job->started = true;
            job->startedAt = AvProbe::Clock::now();
            timeoutMs = work->timeoutMs;
        }
        Probed p;
        p.job = job;
        MediaProbe::Outcome& outcome = p.outcome;
        if (CueReference::isCueSheet(job->path)) {
            // A sheet holds no audio, whatever a probe would make of it: the user hears what to add instead. A path
            // that is no regular file is turned away as such, before anything opens it.
            outcome.completed = true;
            outcome.refusal = AvProbe::refusalFor(job->path);
            if (outcome.refusal.isEmpty())
                outcome.refusal = CueReference::refusal(job->path);
        } else {
            outcome = MediaProbe::run(job->path, true, timeoutMs, &job->cancelled, false);
        }
        const ProbeResult& r = outcome.result;
        // A file given up, or an intake that is ending (and waits for this worker), needs no sheet nor facts.
        if (!job->cancelled && outcome.completed && outcome.refusal.isEmpty() && r.inputRead && r.hasAudio()) {
            p.sheet = CueSheet::findSheet(job->path);
            // Decoding a sheet can take long (a legacy code page is weighed against the others): it is done here,
            // whatever the user answers, so that the window never waits for it.
            if (!p.sheet.isEmpty())
                p.tracks = readSheet(p.sheet, job->path, r.durationSeconds, &p.sheetUnread);
            p.facts = IntakeRows::sourceFacts(job->path);
        }
        if (outcome.coverPending.bytes.isEmpty()) {
            report(p);
            continue;
        }
        QMutexLocker locked(&work->lock);
        work->coverPending.push_back(std::move(p));
    }
}

void Intake::onReported()
{
    // Until the next look the workers' results gather (and they do not wake the main thread again meanwhile).
    if (m_lastPass.isValid() && m_lastPass.elapsed() < kPassEveryMs) {
        if (!m_nextPass->isActive())
            m_nextPass->start(int(kPassEveryMs - m_lastPass.elapsed()));
        return;
    }
    m_lastPass.start();
    std::vector<std::shared_ptr<Job>> reported;
    {
        QMutexLocker locked(&m_work->lock);
        m_work->wakeQueued = false;
        reported.swap(m_work->reported);
    }
    for (const std::shared_ptr<Job>& job : reported) {
        if (job->cancelled || job->stage != Job::Probing)
            continue;
        job->cover = job->probe.cover;
        // The probe took out an embedded picture itself; only a real video stream needs the tool for its frame.
        if (job->probe.coverNeedsFrame) {
            job->stage = Job::Extracting;
            job->extractor = new CoverExtractor(this);
            Job* j = job.get();
            connect(j->extractor, &CoverExtractor::finished, this,
                    [this, j](const IntakeCover& cover) { onCovered(j, cover); });
            j->extractor->start(j->path);
        } else {
            job->stage = Job::Ready;
        }
    }
    pump();
}

void Intake::onCovered(Job* job, const IntakeCover& cover)
{
    job->cover = cover;
    job->extractor->deleteLater();
    job->extractor = nullptr;
    job->stage = Job::Ready;
    pump();
}

// The file next in line is given up once it has probed for the time-out, or has waited that long in front for a
// worker that is held up elsewhere.
void Intake::watchFront()
{
    if (m_jobs.empty() || m_jobs.front()->stage != Job::Probing) {
        m_giveUp->stop();
        return;
    }
    Job& front = *m_jobs.front();
    const auto now = AvProbe::Clock::now();
    if (front.frontSince == AvProbe::Clock::time_point{})
        front.frontSince = now;
    AvProbe::Clock::time_point since = front.frontSince;
    int timeoutMs = 0;
    {
        QMutexLocker locked(&m_work->lock);
        if (front.started)
            since = std::min(since, front.startedAt);
        timeoutMs = m_work->timeoutMs;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(since + std::chrono::milliseconds(timeoutMs) - now);
    m_giveUp->start(int(std::max<qint64>(0, left.count())));
}

void Intake::giveUpFront()
{
    if (m_jobs.empty() || m_jobs.front()->stage != Job::Probing)
        return;
    Job& front = *m_jobs.front();
    {
        QMutexLocker locked(&m_work->lock);
        // Reported meanwhile: the result is there after all.
        if (std::any_of(m_work->reported.begin(), m_work->reported.end(),
                        [&front](const std::shared_ptr<Job>& j) { return j.get() == &front; })) {
            return;
        }
        front.cancelled = true;
    }
    front.probe = MediaProbe::Outcome{};
    front.stage = Job::Ready;
    pump();
}

void Intake::queuePump()
{
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(this, &Intake::pump, Qt::QueuedConnection);
}

void Intake::pump()
{
    m_pumpQueued = false;
    // A message box or the CUE question of one file lets events run; files finishing meanwhile wait their turn.
    if (m_committing)
        return;
    m_committing = true;
    m_codec.clear();
    QElapsedTimer slice;
    slice.start();
    bool more = false;
    while (!m_jobs.empty() && m_jobs.front()->stage == Job::Ready) {
        if (slice.elapsed() >= kCommitSliceMs) {
            more = true;
            break;
        }
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_waiting.remove(job->path);
        ++m_done;
        commit(*job);
    }
    flushRows();
    m_committing = false;
    if (m_jobs.empty()) {
        m_giveUp->stop();
        if (m_passActive)
            endPass();
        return;
    }
    showProgress();
    watchFront();
    // The rest of a long run of ready files follows once the window has had its events.
    if (more)
        queuePump();
}

QString Intake::defaultCodec()
{
    if (m_codec.isEmpty())
        m_codec = globalFunctions::getDefaultCodecName();
    return m_codec;
}

void Intake::appendRow(QueueRow row) { m_rows.push_back(std::move(row)); }

void Intake::flushRows()
{
    if (m_rows.empty())
        return;
    if (lcIntake().isDebugEnabled())
        for (const QueueRow& r : m_rows)
            qCDebug(lcIntake).noquote() << "queued:" << r.sourcePath;
    const int first = m_queue.count();
    m_queue.appendRows(std::exchange(m_rows, {}));
    // The keyboard goes on from the first file a pass brings: it is the current row of the views, once a pass.
    if (!std::exchange(m_passArrived, true))
        QueueCursor::of(m_queue).setCurrentRow(first);
}

void Intake::commit(Job& job)
{
    Dialogs& dialogs = m_dialogs;
    const QString name = QFileInfo(job.path).fileName();
    const MediaProbe::Outcome& o = job.probe;
    // A message box or question shows the rows of the files before this one, and lets the user change the codec.
    const auto beforeDialog = [this] {
        flushRows();
        m_codec.clear();
    };

    if (!o.completed) {
        m_refused.append({job.path, QStringLiteral("took too long to read")});
        return;
    }
    if (!o.refusal.isEmpty()) {
        m_refused.append({job.path, o.refusal});
        return;
    }
    if (o.result.isEncrypted.contains(QLatin1String("encrypted"), Qt::CaseInsensitive)) {
        beforeDialog();
        dialogs.message(name + QLatin1Char(' ') + Translations::_warningDRMprotectedfile(),
                        Translations::_warningConvertingDRMnotsupported());
        return;
    }
    if (!o.result.inputRead) {
        m_refused.append({job.path, o.error.isEmpty() ? QStringLiteral("cannot be read") : o.error});
        return;
    }
    if (!o.result.hasAudio()) {
        m_refused.append({job.path, QStringLiteral("no audio stream")});
        return;
    }

    IntakeCover cover = job.cover;
    // From here the cover file belongs to the queue: it goes with the last row that shows it.
    job.cover.file.clear();
    TemporaryCovers::adoptHeld(cover.file);
    if (cover.rowPicture.isNull()) {
        cover.rowPicture = Resources::emptyaudio();
        cover.thumbnail = placeholderThumbnail();
    } else {
        shareEqualCover(cover);
    }

    const QString codec = defaultCodec();

    // The worker found and read the sheet; its tracks become rows only when the user asks for the split.
    if (!job.sheet.isEmpty()) {
        beforeDialog();
        const int answer = dialogs.ask(CueSheet::candidatesFor(job.path).promptMessage, kSplitQuestion,
                                       {kSplitButton, kContinueButton}, 0, 1, Dialogs::Caution);
        if (answer == 0 && split(job, cover, codec))
            return;
    }
    appendRow(IntakeRows::wholeFileRow(job.path, o.result, cover, codec, job.facts));
}

QImage Intake::placeholderThumbnail()
{
    // Stretched once; every row without a cover shares it.
    const QImage placeholder = Resources::emptyaudio();
    if (m_placeholderThumbnail.isNull() || m_placeholderKey != placeholder.cacheKey()) {
        m_placeholderThumbnail = globalFunctions::ScalePicture(placeholder, 128, 128);
        m_placeholderKey = placeholder.cacheKey();
    }
    return m_placeholderThumbnail;
}

void Intake::shareEqualCover(IntakeCover& cover)
{
    // The tracks of an album mostly carry the same picture: their rows share one copy of each picture in memory.
    if (cover.pictureKey.isEmpty())
        return;
    for (const IntakeCover& seen : std::as_const(m_recentCovers)) {
        if (seen.pictureKey == cover.pictureKey) {
            cover.rowPicture = seen.rowPicture;
            cover.thumbnail = seen.thumbnail;
            return;
        }
    }
    IntakeCover kept;
    kept.pictureKey = cover.pictureKey;
    kept.rowPicture = cover.rowPicture;
    kept.thumbnail = cover.thumbnail;
    m_recentCovers.prepend(kept);
    if (m_recentCovers.size() > kRecentCovers)
        m_recentCovers.removeLast();
}

bool Intake::split(const Job& job, const IntakeCover& cover, const QString& codec)
{
    const QString name = QFileInfo(job.path).fileName();
    if (!job.sheetUnread.isEmpty()) {
        flushRows();
        m_dialogs.message(QStringLiteral("The .cue file could not be read."),
                          job.sheet + QStringLiteral("\n") + job.sheetUnread + QStringLiteral("\n")
                              + wholeFileInstead());
        return false;
    }
    const CueSheet::Sheet& sheet = job.tracks;
    if (!sheet.usable()) {
        flushRows();
        m_dialogs.messageWithDetails(QStringLiteral("The tracks of \"%1\" cannot be split.").arg(name),
                                     sheet.problem + QLatin1Char(' ') + wholeFileInstead(), sheet.details);
        return false;
    }
    const QList<QueueRow> rows = IntakeRows::trackRows(job.path, job.probe.result, sheet, cover, codec, job.facts);
    for (const QueueRow& r : rows)
        appendRow(r);

    return true;
}

void Intake::showProgress()
{
    // "Importing File 3 of 10": the file whose row comes next, of all files of this intake.
    setStatus(QStringLiteral("%1 %2 %3 %4")
                  .arg(Translations::_ImportingFile())
                  .arg(m_done + 1)
                  .arg(Translations::_OfLabel())
                  .arg(m_total));
}

void Intake::setStatus(const QString& text)
{
    if (m_status == text)
        return;
    m_status = text;
    Q_EMIT statusChanged(m_status);
}

QString Intake::refusalMessage(const QList<Refusal>& refused, QString* informative, QString* details)
{
    QStringList lines;
    for (const Refusal& r : refused)
        lines << QStringLiteral("%1: %2").arg(QFileInfo(r.path).fileName(), r.reason);
    const int shown = refused.size() > kListedRefusals ? kListedRefusals - 1 : int(refused.size());
    if (details)
        *details = shown < refused.size() ? lines.join(QLatin1Char('\n')) : QString();
    if (shown < refused.size())
        lines = lines.mid(0, shown) << QStringLiteral("and %1 more").arg(refused.size() - shown);
    *informative = lines.join(QLatin1Char('\n'));
    if (refused.size() == 1)
        return QStringLiteral("\"%1\" was not added.").arg(QFileInfo(refused[0].path).fileName());
    return QStringLiteral("%1 files were not added.").arg(refused.size());
}

void Intake::endPass()
{
    m_passActive = false;
    m_passArrived = false;
    m_done = 0;
    m_total = 0;
    const QList<Refusal> refused = std::exchange(m_refused, {});
    setStatus(QString());
    // The window shows the rows that were taken before the user reads which files were not.
    Q_EMIT finished();
    if (!refused.isEmpty()) {
        // One message for the whole pass, however many files it turned away; a long list in full as its details.
        QString informative, details;
        const QString text = refusalMessage(refused, &informative, &details);
        m_dialogs.messageWithDetails(text, informative, details, Dialogs::Caution);
    }
}

namespace globalFunctions {

void parseDroppedFiles(Intake& intake, const QStringList& files) { intake.take(files); }

void AddFiles(Intake& intake)
{
    if (intake.batchRuns())
        return;
    QStringList files = intake.dialogs().openFiles(QString(), SpecialFolders::home(), FileTypes1::dialogFilter());
    if (files.isEmpty())
        return;
    // The open dialog hands names over as text: a name that is not valid UTF-8 comes back spelled with
    // replacement characters, which names no file. Such files are named to the user with the way that works.
    QStringList unreachable;
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (files.at(i).contains(QChar::ReplacementCharacter) && !QFileInfo::exists(files.at(i)))
            unreachable.prepend(QFileInfo(files.takeAt(i)).fileName());
    }
    if (!unreachable.isEmpty())
        intake.dialogs().message(QStringLiteral("These files cannot be added with Add: their names are not valid "
                                                "UTF-8, and the open dialog cannot hand such names over."),
                                 QStringLiteral("Drop them on the window, or open them with Quavero from the "
                                                "file manager, instead.\n\n")
                                     + unreachable.join(QLatin1Char('\n')));
    // The window shows the queue after this pass, also when every chosen file is refused.
    Q_EMIT intake.filesAdded();
    intake.take(files);
}

} // namespace globalFunctions
