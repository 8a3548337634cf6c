#include "intake/Intake.h"
#include "app/ScalePicture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <utility>

#include "app/FileTypes1.h"
#include "app/Resources.h"
#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "intake/CueReference.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"

namespace {

const QString kSplitQuestion = QStringLiteral("Do you want to split all audio tracks?");
const QString kSplitButton = QStringLiteral("Split Audio Tracks");
const QString kContinueButton = QStringLiteral("Continue");

QString wholeFileInstead() { return QStringLiteral("The whole file is added instead."); }

} // namespace

Intake::Intake(QueueModel& queue, QObject* parent) : QObject(parent), m_queue(queue)
{
    m_maxParallel = qMax(1, QThread::idealThreadCount());
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Intake::cancelAll);
}

void Intake::setMaxParallel(int jobs) { m_maxParallel = qMax(1, jobs); }

void Intake::take(const QStringList& paths)
{
    for (const QString& p : paths) {
        if (p.isEmpty())
            continue;
        const QString path = QFileInfo(p).absoluteFilePath();
        if (m_waiting.contains(path))
            continue;
        m_waiting.insert(path);
        auto job = std::make_unique<Job>();
        job->path = path;
        m_jobs.push_back(std::move(job));
        ++m_total;
        m_passActive = true;
    }
    if (!m_passActive) {
        // Nothing to take: the caller still gets its closing signal, after it has returned.
        QMetaObject::invokeMethod(this, &Intake::finished, Qt::QueuedConnection);
        return;
    }
    showProgress();
    startJobs();
    if (!m_pumpQueued) {
        m_pumpQueued = true;
        QMetaObject::invokeMethod(this, &Intake::pump, Qt::QueuedConnection);
    }
}

void Intake::cancelAll()
{
    for (auto& job : m_jobs) {
        delete job->prober;
        delete job->extractor;
        if (!job->cover.file.isEmpty())
            QFile::remove(job->cover.file);
    }
    m_jobs.clear();
    m_waiting.clear();
    m_refused.clear();
    if (m_passActive)
        endPass();
}

void Intake::startJobs()
{
    int active = 0;
    for (const auto& job : m_jobs)
        active += job->stage == Job::Probing || job->stage == Job::Extracting;
    for (const auto& job : m_jobs) {
        if (active >= m_maxParallel)
            break;
        if (job->stage == Job::Waiting) {
            startProbe(job.get());
            ++active;
        }
    }
}

void Intake::startProbe(Job* job)
{
    job->stage = Job::Probing;
    job->prober = new MediaProbe(this);
    job->prober->setTakeCover(true);
    connect(job->prober, &MediaProbe::finished, this,
            [this, job](const MediaProbe::Outcome& o) { onProbed(job, o); });
    job->prober->start(job->path);
}

void Intake::onProbed(Job* job, const MediaProbe::Outcome& outcome)
{
    job->probe = outcome;
    job->cover = outcome.cover;
    job->prober->deleteLater();
    job->prober = nullptr;
    // The probe took out an embedded picture itself; only a real video stream needs the tool for its frame.
    if (outcome.coverNeedsFrame) {
        job->stage = Job::Extracting;
        job->extractor = new CoverExtractor(this);
        connect(job->extractor, &CoverExtractor::finished, this,
                [this, job](const IntakeCover& cover) { onCovered(job, cover); });
        job->extractor->start(job->path);
    } else {
        job->stage = Job::Ready;
        pump();
    }
}

void Intake::onCovered(Job* job, const IntakeCover& cover)
{
    job->cover = cover;
    job->extractor->deleteLater();
    job->extractor = nullptr;
    job->stage = Job::Ready;
    pump();
}

void Intake::pump()
{
    m_pumpQueued = false;
    startJobs();
    // A message box or the CUE question of one file lets events run; files finishing meanwhile wait their turn.
    if (m_committing)
        return;
    m_committing = true;
    while (!m_jobs.empty() && m_jobs.front()->stage == Job::Ready) {
        std::unique_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_waiting.remove(job->path);
        ++m_done;
        commit(*job);
        startJobs();
    }
    m_committing = false;
    if (m_jobs.empty()) {
        if (m_passActive)
            endPass();
        return;
    }
    showProgress();
}

void Intake::commit(Job& job)
{
    Dialogs& dialogs = Dialogs::instance();
    const QString name = QFileInfo(job.path).fileName();
    const MediaProbe::Outcome& o = job.probe;

    // A sheet holds no audio, whatever the probe made of it: the user hears what to add instead.
    if (CueReference::isCueSheet(job.path)) {
        m_refused.append({job.path, CueReference::refusal(job.path)});
        return;
    }
    if (!o.completed) {
        m_refused.append({job.path, QStringLiteral("took too long to read")});
        return;
    }
    if (!o.refusal.isEmpty()) {
        m_refused.append({job.path, o.refusal});
        return;
    }
    if (o.result.isEncrypted.contains(QLatin1String("encrypted"), Qt::CaseInsensitive)) {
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
    TemporaryCovers::adopt(cover.file);
    if (cover.rowPicture.isNull()) {
        cover.rowPicture = Resources::emptyaudio();
        cover.thumbnail = placeholderThumbnail();
    } else {
        shareEqualCover(cover);
    }
    const QString codec = globalFunctions::getDefaultCodecName();

    const QString sheet = CueSheet::findSheet(job.path);
    if (!sheet.isEmpty()) {
        const int answer = dialogs.ask(CueSheet::candidatesFor(job.path).promptMessage, kSplitQuestion,
                                       {kSplitButton, kContinueButton}, 0, 1, Dialogs::Caution);
        if (answer == 0 && split(job, sheet, cover, codec))
            return;
    }
    m_queue.appendRow(IntakeRows::wholeFileRow(job.path, o.result, cover, codec));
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

bool Intake::split(const Job& job, const QString& sheetPath, const IntakeCover& cover, const QString& codec)
{
    const QString name = QFileInfo(job.path).fileName();
    QFile f(sheetPath);
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::instance().message(QStringLiteral("The .cue file could not be read."),
                                    sheetPath + QStringLiteral("\n") + f.errorString() + QStringLiteral("\n")
                                        + wholeFileInstead());
        return false;
    }
    const QByteArray bytes = f.readAll();
    const CueSheet::Sheet sheet = CueSheet::read(bytes, job.path, job.probe.result.durationSeconds);
    if (!sheet.usable()) {
        Dialogs::instance().message(QStringLiteral("The tracks of \"%1\" cannot be split.").arg(name),
                                    sheet.problem + QLatin1Char(' ') + wholeFileInstead());
        return false;
    }
    const QList<QueueRow> rows = IntakeRows::trackRows(job.path, job.probe.result, sheet, cover, codec);
    for (const QueueRow& r : rows)
        m_queue.appendRow(r);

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
    if (globalProperties::progresstext == text)
        return;
    globalProperties::progresstext = text;
    m_status = text;
    Q_EMIT statusChanged();
}

QString Intake::refusalMessage(const QList<Refusal>& refused, QString* informative)
{
    QStringList lines;
    const int shown = refused.size() > kListedRefusals ? kListedRefusals - 1 : int(refused.size());
    for (int i = 0; i < shown; ++i)
        lines << QStringLiteral("%1: %2").arg(QFileInfo(refused[i].path).fileName(), refused[i].reason);
    if (shown < refused.size())
        lines << QStringLiteral("and %1 more").arg(refused.size() - shown);
    *informative = lines.join(QLatin1Char('\n'));
    if (refused.size() == 1)
        return QStringLiteral("\"%1\" was not added.").arg(QFileInfo(refused[0].path).fileName());
    return QStringLiteral("%1 files were not added.").arg(refused.size());
}

void Intake::endPass()
{
    m_passActive = false;
    m_done = 0;
    m_total = 0;
    const QList<Refusal> refused = std::exchange(m_refused, {});
    if (!m_status.isEmpty() && globalProperties::progresstext == m_status) {
        globalProperties::progresstext.clear();
        Q_EMIT statusChanged();
    }
    m_status.clear();
    // The window shows the rows that were taken before the user reads which files were not.
    Q_EMIT finished();
    if (!refused.isEmpty()) {
        // One message for the whole pass, however many files it turned away.
        QString informative;
        const QString text = refusalMessage(refused, &informative);
        Dialogs::instance().message(text, informative);
    }
}

namespace globalFunctions {

void parseDroppedFiles(Intake& intake) { intake.take(std::exchange(globalProperties::bestanden, {})); }

void AddFiles(Intake& intake)
{
    if (globalProperties::isConverting)
        return;
    QStringList files = Dialogs::instance().openFiles(QString(), SpecialFolders::home(), FileTypes1::dialogFilter());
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
        Dialogs::instance().message(QStringLiteral("These files cannot be added with Add: their names are not valid "
                                                   "UTF-8, and the open dialog cannot hand such names over."),
                                    QStringLiteral("Drop them on the window, or open them with Quavero from the "
                                                   "file manager, instead.\n\n")
                                        + unreachable.join(QLatin1Char('\n')));
    // The window shows the queue after this pass, also when every chosen file is refused.
    Q_EMIT intake.filesAdded();
    intake.take(files);
}

} // namespace globalFunctions
