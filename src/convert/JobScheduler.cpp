#include "convert/JobScheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>

#include "app/LiveSettings.h"
#include "convert/CodecArguments.h"
#include "convert/ConversionFailure.h"
#include "convert/ConvertBatch.h"
#include "convert/ProgressParser.h"
#include "convert/SchedulerJob.h"
#include "queue/QueueModel.h"
#include "platform/Logging.h"
#include "platform/Dialogs.h"
#include "platform/Notifications.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "settings/SettingKeys.h"

namespace {

// The list repaints at most this often however many jobs report progress.
constexpr int kProgressFlushMs = 250;
// How long a stopped job may take to end before it is killed.
constexpr int kKillAfterMs = 3000;
// How much of the end of the tool's output is searched for its reason to fail.
constexpr qsizetype kFailureTail = 4096;

} // namespace

JobScheduler::JobScheduler(QueueModel& model, Dialogs& dialogs, SystemActions& actions, QObject* parent)
    : QObject(parent), m_model(model), m_dialogs(dialogs), m_actions(actions)
{
    m_progressFlush.setInterval(kProgressFlushMs);
    connect(&m_progressFlush, &QTimer::timeout, this, &JobScheduler::flushProgress);
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(kKillAfterMs);
    connect(&m_killTimer, &QTimer::timeout, this, &JobScheduler::killLeftovers);
}

JobScheduler::~JobScheduler() = default;

QString JobScheduler::supportAddress() { return QStringLiteral("support@quavero.example"); }

int JobScheduler::jobLimit(int allowedThreadsIndex, int processorCount, bool anyCdTrack)
{
    if (anyCdTrack)
        return 1;
    if (allowedThreadsIndex >= 1 && allowedThreadsIndex <= 8)
        return allowedThreadsIndex;
    return std::max(1, processorCount / 2);
}

bool JobScheduler::isWriteError(const QByteArray& toolOutput, const QString& outputPath)
{
    if (outputPath.isEmpty())
        return false;
    // Another file the tool could not find (a missing source, a cover) is no write error.
    const QString tail = QString::fromUtf8(toolOutput.right(kFailureTail));
    const QStringList lines = tail.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    return std::any_of(lines.cbegin(), lines.cend(), [&outputPath](const QString& line) {
        return line.contains(QLatin1String("No such file"), Qt::CaseInsensitive) && line.contains(outputPath);
    });
}

QString JobScheduler::writeErrorText()
{
    return QStringLiteral("Error encoding!\r\rCould not write to folder. Make sure you have write permissions\r"
                          "If the error still persists, please send a mail to ")
           + supportAddress();
}

void JobScheduler::markConverted(QueueRow& r, const QString& outputPath)
{
    r[colProgress].clear();
    r[colConverted] = QStringLiteral("1");
    r[colChecked] = QStringLiteral("0");
    r[colDone] = QStringLiteral("1");
    r[colOutputPath] = outputPath;
    r.gridItem.progress = 100;
    r.gridItem.finished = true;
}

QString JobScheduler::displayName(const QueueRow& row)
{
    const QString file = row[colFileName].isEmpty() ? QFileInfo(row.sourcePath).fileName() : row[colFileName];
    // The tracks of one image share its file name: each is known by its number and title as well.
    const QString number = row[colTrackNumber].trimmed();
    if (row[colSplitSegment] != QLatin1String("1") || number.isEmpty())
        return file;
    const QString title = row.effectiveTag(colTitle, colEditedTitle).trimmed();
    if (title.isEmpty())
        return QStringLiteral("%1, track %2").arg(file, number);
    return QStringLiteral("%1, track %2 \"%3\"").arg(file, number, title);
}

double JobScheduler::leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    bool dot = false;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || (t[end] == QLatin1Char('.') && !dot))) {
        dot |= t[end] == QLatin1Char('.');
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

QList<int> JobScheduler::resetRows()
{
    QList<int> checkedRows;
    for (int i = 0; i < m_model.count(); ++i) {
        const bool checked = m_model.row(i).isChecked();
        m_model.updateRow(i, [checked](QueueRow& r) {
            r[colDone].clear();
            if (checked) {
                r[colConverted] = QStringLiteral("0");
                r[colOutputPath].clear();
                r.gridItem.finished = false;
            }
        });
        if (checked)
            checkedRows << i;
    }
    return checkedRows;
}

QList<SchedulerJob*> JobScheduler::runningJobs() const
{
    QList<SchedulerJob*> out;
    for (const QPointer<SchedulerJob>& j : m_running) {
        if (j)
            out << j.data();
    }
    return out;
}

bool JobScheduler::begin(Run* run, Kind kind, int jobLimit)
{
    if (m_run || !run)
        return false;
    m_run = run;
    m_kind = kind;
    ++m_batch;
    m_stopping = false;
    m_ending = false;
    m_running.clear();
    m_failures.clear();
    m_warnings.clear();
    m_writeError = false;
    m_lastReport.clear();
    m_threadteller = 0;
    m_cancelConverting = false;
    if (kind == Kind::Quiet) {
        m_threadsAllowed = std::max(1, jobLimit);
        return true;
    }
    m_canvasFileProgress = 0;
    const PrefSettings pref = LiveSettings::pref();
    m_threadsAllowed = JobScheduler::jobLimit(SettingKeys::read(pref, SettingKeys::allowedThreads),
                                              QThread::idealThreadCount(), m_model.hasCdTrack());
    m_converting = true;
    Q_EMIT runActiveChanged(true);
    m_progressFlush.start();
    return true;
}

void JobScheduler::cancel()
{
    if (!m_run || !m_running.isEmpty())
        return;
    Run* run = m_run;
    m_run = nullptr;
    ++m_batch;
    m_progressFlush.stop();
    if (m_kind == Kind::UserBatch) {
        m_converting = false;
        Q_EMIT runActiveChanged(false);
    }
    run->batchEnded();
}

void JobScheduler::dispatch()
{
    const quint64 batch = m_batch;
    if (!handOut())
        return;
    if (batch == m_batch)
        maybeEnd();
}

bool JobScheduler::handOut()
{
    // A job that fails to start reports at once; the loop that is handing out jobs goes on by itself.
    if (m_dispatching || !m_run || m_ending)
        return false;
    m_dispatching = true;
    const quint64 batch = m_batch;
    while (isCurrent(batch) && !m_stopping && !m_cancelConverting && m_threadteller < m_threadsAllowed) {
        SchedulerJob* job = m_run->nextJob();
        if (!job)
            break;
        launch(job);
    }
    m_dispatching = false;
    return true;
}

void JobScheduler::launch(SchedulerJob* job)
{
    job->setParent(this);
    m_running << job;
    ++m_threadteller;
    connect(job, &SchedulerJob::finished, this, &JobScheduler::onJobFinished);
    m_run->jobStarting(job);
    Q_EMIT jobStarted(job);
    job->start();
}

void JobScheduler::onJobFinished(SchedulerJob* job)
{
    const qsizetype at = m_running.indexOf(job);
    if (at < 0)
        return;
    m_running.removeAt(at);
    m_threadteller = std::max(0, m_threadteller - 1);
    job->disconnect(this);
    m_warnings << job->warnings();
    // Where the run allows it, the free slot takes the next job first: the row marks, the notification and the
    // Trash of the finished one need not keep a transcoder waiting. A failure is the run's to judge first (it may
    // end the handing out).
    if (m_run->startsNextFirst() && job->outcome() == SchedulerJob::Outcome::Succeeded && !m_stopping)
        handOut();
    m_run->jobFinished(job);
    Q_EMIT jobEnded(job);
    job->deleteLater();

    if (m_stopping) {
        maybeEnd();
        return;
    }
    dispatch();
}

void JobScheduler::stop()
{
    if (!m_run || m_stopping || m_ending)
        return;
    m_stopping = true;
    m_cancelConverting = true;
    const QList<SchedulerJob*> running = runningJobs();
    if (!running.isEmpty())
        m_killTimer.start();
    // A job with nothing running ends at once, from inside terminate().
    for (SchedulerJob* job : running)
        job->terminate();
    maybeEnd();
}

void JobScheduler::killLeftovers()
{
    for (SchedulerJob* job : runningJobs())
        job->kill();
}

void JobScheduler::maybeEnd()
{
    if (!m_run || m_dispatching || m_ending || !m_running.isEmpty())
        return;
    if (!m_stopping && !m_cancelConverting && !m_run->exhausted())
        return;
    endBatch();
}

void JobScheduler::flushProgress()
{
    for (SchedulerJob* job : runningJobs()) {
        if (job->isEnded() || job->rowId == 0)
            continue;
        const int index = m_model.indexOfId(job->rowId);
        if (index < 0)
            continue;
        const double percent = job->progress();
        const QString text = ProgressParser::percentText(percent);
        if (m_model.row(index)[colProgress] == text)
            continue;
        m_model.updateRow(index, [&](QueueRow& r) {
            r[colProgress] = text;
            r.gridItem.progress = percent < 0 ? 0 : int(percent);
        });
    }
    if (m_run)
        m_run->progressFlushed();
}

void JobScheduler::setStatus(const QString& text)
{
    m_status = text;
    Q_EMIT statusChanged(m_status);
}

void JobScheduler::showOverlay(const QString& text) { Q_EMIT overlayShown(text); }

void JobScheduler::setTotalProgress(int total)
{
    m_totalProgress = total;
    Q_EMIT totalProgressChanged(total);
}

void JobScheduler::setOverallProgress(int value)
{
    m_canvasFileProgress = value;
    Q_EMIT overallProgressChanged(value);
}

void JobScheduler::startProgressDisplay() { Q_EMIT progressDisplayRunning(true); }

void JobScheduler::notify(const QString& subtitle, const QString& text)
{
    const QString title = QStringLiteral("Quavero");
    Q_EMIT notified(title, subtitle, text);
    if (Notifications::available())
        Notifications::post(title, subtitle, text);
}

void JobScheduler::addFailure(const QString& name, const QString& reason, bool writeError)
{
    m_failures << QStringLiteral("%1: %2").arg(name, reason);
    m_writeError = m_writeError || writeError;
}

void JobScheduler::DeleteFiles(const QStringList& sources, const QStringList& keep)
{
    QSet<QString> kept, moved;
    for (const QString& k : keep)
        kept << ConvertBatch::pathKey(k);
    for (int i = 0; i < m_model.count(); ++i) {
        if (m_model.row(i).isChecked())
            kept << ConvertBatch::pathKey(m_model.row(i).sourcePath);
    }
    for (const QString& source : sources) {
        const QString key = ConvertBatch::pathKey(source);
        if (kept.contains(key) || moved.contains(key))
            continue;
        moved << key;
        // The program's own temporary copy (an audio CD track read into the private temporary folder) is no
        // file of the user's: it is deleted, never put in the user's Trash.
        if (SpecialFolders::isTemporary(source)) {
            if (QFileInfo::exists(source) && !QFile::remove(source))
                m_warnings
                    << QStringLiteral("The temporary file %1 could not be deleted.").arg(QFileInfo(source).fileName());
            continue;
        }
        QString error;
        if (!m_actions.moveToTrash(source, &error))
            m_warnings << QStringLiteral("%1 could not be moved to the Trash%2")
                              .arg(QFileInfo(source).fileName(),
                                   error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    }
}

void JobScheduler::endBatch()
{
    m_ending = true;
    m_killTimer.stop();
    m_progressFlush.stop();
    flushProgress();
    Run* run = m_run;
    run->batchEnding(m_stopping);

    QString text;
    if (m_writeError)
        text = writeErrorText();
    else
        text = run->reportText(int(m_failures.size()), !m_warnings.isEmpty());
    // However many files failed, the box keeps to the screen: the first lines, and every one behind its details.
    const ConversionFailure::Report report = ConversionFailure::report(m_failures, m_warnings);
    const QString informative = report.informative;
    m_lastReport = text.isEmpty() ? QString()
                                  : text + QStringLiteral("\n\n")
                                        + (report.details.isEmpty() ? report.informative : report.details);

    m_cancelConverting = false;
    m_threadteller = 0;
    if (m_kind == Kind::UserBatch) {
        // Every job of a batch that ended by itself has had its turn: the bar shows all of the work done before
        // it goes, rather than the last value the display's timer happened to read.
        if (!m_stopping && m_totalProgress > 0)
            setOverallProgress(m_totalProgress);
        Q_EMIT progressDisplayRunning(false);
        Q_EMIT overlayHidden();
        m_converting = false;
        m_status.clear();
        Q_EMIT statusChanged(m_status);
        Q_EMIT runActiveChanged(false);
        Q_EMIT attentionRequested();

        // Only a batch that ended by itself and made something: never after Stop, a failed merge, a batch with
        // nothing to do or one whose every job failed.
        const int whenFinished =
            m_stopping || !run->madeOutput() ? 0 : SettingKeys::read(LiveSettings::pref(), SettingKeys::whenFinished);

        // The report only ever tells of something that went wrong: it carries the caution sign like the others.
        // Before "When finished" nobody may be there to answer it: it is shown without holding the action back,
        // and the desktop's notification carries it too.
        if (!text.isEmpty() && m_programEnding) {
            qCWarning(lcConvert).noquote() << text << (report.details.isEmpty() ? informative : report.details);
        } else if (!text.isEmpty() && whenFinished == 0) {
            m_dialogs.messageWithDetails(text, informative, report.details, Dialogs::Caution);
        } else if (!text.isEmpty()) {
            notify(text, informative);
            m_dialogs.askLater(this, text, informative, {QStringLiteral("OK")}, 0, 0, Dialogs::Caution, [](int) {});
        }
        if (whenFinished == 1)
            m_actions.sleep();
        else if (whenFinished == 2)
            m_actions.shutDown();
    }

    ++m_batch;
    m_run = nullptr;
    m_stopping = false;
    m_ending = false;
    run->batchEnded();
    Q_EMIT batchFinished();
}
