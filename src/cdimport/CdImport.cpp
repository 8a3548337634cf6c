#include "cdimport/CdImport.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QPointer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/Resources.h"
#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "cdimport/CdTrackRows.h"
#include "cdimport/CddbLookup.h"
#include "convert/SchedulerJob.h"
#include "intake/MediaProbe.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"

namespace {

QString twoLines(const QString& first, const QString& second) { return first + QLatin1Char('\r') + second; }

// One audio track read from the disc into a WAV file, then probed as the row's source.
class TrackRead : public SchedulerJob {
public:
    TrackRead(CdDrive& drive, const QString& device, const CdDrive::Track& track, const QString& path,
              std::function<void(double)> progressed)
        : m_drive(drive), m_device(device), m_track(track), m_path(path), m_progressed(std::move(progressed))
    {}

    void start() override
    {
        QFile::remove(m_path);
        QPointer<TrackRead> self(this);
        m_stopRead = m_drive.extractTrack(
            m_device, m_track, m_path,
            [self](double percent) {
                if (self && !self->isEnded()) {
                    self->m_percent = percent;
                    if (self->m_progressed)
                        self->m_progressed(percent);
                }
            },
            [self](bool ok, const QString& reason) {
                // On from the event loop: a drive may answer before extractTrack returns.
                QTimer::singleShot(0, self, [self, ok, reason] {
                    if (self && !self->isEnded())
                        self->onRead(ok, reason);
                });
            });
    }

    // The read's process is asked to end; the job ends once the drive says it has. A probe ends at once.
    void terminate() override
    {
        m_stopping = true;
        if (m_probe) {
            m_probe->cancel();
            endWith(Outcome::Cancelled);
            return;
        }
        if (m_stopRead)
            m_stopRead();
    }

    // A drive that has not answered by now is not waited for any longer.
    void kill() override { endWith(Outcome::Cancelled); }

    double progress() const override { return m_percent; }

    const CdDrive::Track& track() const { return m_track; }
    const QString& path() const { return m_path; }
    const ProbeResult& probed() const { return m_probed; }

private:
    void onRead(bool ok, const QString& reason)
    {
        m_stopRead = nullptr;
        if (m_stopping) {
            endWith(Outcome::Cancelled);
            return;
        }
        if (!ok) {
            m_failure = reason;
            endWith(Outcome::Failed);
            return;
        }
        m_percent = 100;
        m_probe = new MediaProbe(this);
        connect(m_probe, &MediaProbe::finished, this, [this](const MediaProbe::Outcome& outcome) {
            if (isEnded())
                return;
            if (!outcome.completed) {
                m_failure = QStringLiteral("The track could not be examined in time.");
                endWith(Outcome::Failed);
                return;
            }
            m_probed = outcome.result;
            endWith(Outcome::Succeeded);
        });
        m_probe->start(m_path);
    }

    CdDrive& m_drive;
    QString m_device;
    CdDrive::Track m_track;
    QString m_path;
    std::function<void(double)> m_progressed;
    CdDrive::StopRead m_stopRead;
    bool m_stopping = false;
    double m_percent = -1;
    MediaProbe* m_probe = nullptr;
    ProbeResult m_probed;
};

} // namespace

CdImportRun::CdImportRun(JobScheduler& scheduler, CdDrive& drive, Dialogs& dialogs, NetworkState& network,
                         QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_drive(drive), m_dialogs(dialogs), m_network(network),
      m_model(scheduler.model())
{}

namespace {
// Removes one of our own track folders; anything not inside the private temporary folder is left alone.
void removeOwnFolder(const QString& path)
{
    const QString own = SpecialFolders::temporary();
    if (own.isEmpty() || path.isEmpty() || !QDir::cleanPath(path).startsWith(QDir::cleanPath(own) + QLatin1Char('/')))
        return;
    QDir folder(path);
    if (folder.exists())
        folder.removeRecursively();
}
} // namespace

QString CdImportRun::trackFolder(int importNumber)
{
    return SpecialFolders::temporary() + QStringLiteral("/audiocd-") + QString::number(importNumber);
}

QString CdImportRun::trackFileName(int trackNumber)
{
    return QStringLiteral("Track %1.wav").arg(trackNumber, 2, 10, QLatin1Char('0'));
}

void CdImportRun::setStatus(const QString& text)
{
    m_status = text;
    Q_EMIT overlayTextChanged(text);
}

QString CdImportRun::readingText(int number, int total, double trackPercent, double discPercent)
{
    return QStringLiteral("Reading track %1 of %2 \u2014 %3 % (disc %4 %)")
        .arg(number)
        .arg(total)
        .arg(int(std::clamp(trackPercent, 0.0, 100.0)))
        .arg(int(std::clamp(discPercent, 0.0, 100.0)));
}

void CdImportRun::start()
{
    // Import CD given again while an import runs stops it.
    if (m_importing) {
        stop();
        return;
    }
    if (m_scheduler.isConverting())
        return;
    m_scheduler.setConverting(true);
    m_importing = true;
    ++m_generation;
    m_devices = m_drive.devices();
    m_deviceIndex = 0;
    m_stopSearch = nullptr;
    m_cdVolume.reset();
    m_toolProblem.clear();
    m_trackReadFailed = false;
    m_trackProblem.clear();
    m_choosing = false;
    m_stopping = false;
    m_toc = DiscToc();
    m_entries.clear();
    m_cd = CdData();
    m_folder.clear();
    m_trackIndex = 0;
    m_addedRows.clear();
    Q_EMIT started();
    searchNext();
}

void CdImportRun::stop()
{
    if (!m_importing || m_stopping)
        return;
    m_stopping = true;
    if (m_scheduler.isActiveRun(this)) {
        // The track being read ends first (its reading process, by its id); batchEnded() then ends the import.
        m_scheduler.stop();
        return;
    }
    // Before the tracks only a drive search may still run: its tool is ended without waiting, and its late
    // answer, like the database's, finds another generation; an open chooser goes.
    ++m_generation;
    if (const CdDrive::StopRead stopSearch = std::exchange(m_stopSearch, nullptr))
        stopSearch();
    if (m_lookup)
        m_lookup->cancel();
    if (m_choosing) {
        m_choosing = false;
        Q_EMIT matchChoiceWithdrawn();
    }
    endStopped();
}

// A stopped import keeps the tracks read in full, as a normal end would; their folder goes when none was.
void CdImportRun::endStopped()
{
    if (m_addedRows.isEmpty())
        removeOwnFolder(m_folder);
    Q_EMIT countChanged();
    finish();
}

// Every drive is asked in turn; the last one that holds an audio CD is imported.
void CdImportRun::searchNext()
{
    if (m_deviceIndex >= m_devices.size()) {
        searchDone();
        return;
    }
    const QString device = m_devices.at(m_deviceIndex++);
    const quint64 generation = m_generation;
    m_stopSearch =
        m_drive.readDisc(device, [this, generation](std::optional<CdDrive::Disc> disc, const QString& problem) {
            if (!current(generation))
                return;
            m_stopSearch = nullptr;
            if (disc)
                m_cdVolume = std::move(disc);
            else if (m_toolProblem.isEmpty())
                m_toolProblem = problem;
            // On from the event loop: a drive may answer before readDisc returns.
            QTimer::singleShot(0, this, [this, generation] {
                if (current(generation))
                    searchNext();
            });
        });
}

void CdImportRun::searchDone()
{
    if (!m_cdVolume)
        m_dialogs.message(Translations::_warningnoaudiocd(), m_toolProblem, Dialogs::Caution);
    removeEarlierCdRows();
    Q_EMIT countChanged();
    if (!m_cdVolume) {
        finish();
        return;
    }
    m_status = Translations::_warningReadingCDTOC();
    Q_EMIT overlayShown(m_status);

    m_toc = DiscTocText::parse(m_cdVolume->tocText).value_or(DiscToc());
    m_discId = globalFunctions::cddbDiscId(m_toc);
    lookUp();
}

void CdImportRun::removeEarlierCdRows()
{
    for (int r = m_model.count() - 1; r >= 0; --r) {
        if (m_model.row(r)[colSourceKind] == QLatin1String("cd"))
            m_model.removeRowAt(r);
    }
    // Their tracks were read by earlier imports into folders of their own; no row refers to them any more.
    for (int n = 1; n <= m_importNumber; ++n) {
        removeOwnFolder(trackFolder(n));
    }
}

void CdImportRun::lookUp()
{
    if (!m_lookup) {
        m_lookup = new CddbLookup(m_network, this);
        connect(m_lookup, &CddbLookup::finished, this, &CdImportRun::onLookupFinished);
    }
    m_lookup->start(m_discId);
}

void CdImportRun::onLookupFinished(bool notConnected, const QStringList& entries)
{
    if (!m_importing)
        return;
    if (notConnected)
        m_dialogs.message(twoLines(Translations::_warningnointernet(), Translations::_warningnointernet2()));
    m_entries = entries;
    globalProperties::userchoose = 0;
    if (m_entries.size() >= 2 && isSignalConnected(QMetaMethod::fromSignal(&CdImportRun::matchChoiceNeeded))) {
        QStringList titles;
        for (const QString& e : std::as_const(m_entries))
            titles << CddbReply::discTitle(e);
        m_choosing = true;
        Q_EMIT matchChoiceNeeded(titles);
        return;
    }
    afterChoice();
}

void CdImportRun::matchChosen()
{
    if (!m_choosing || !m_importing)
        return;
    m_choosing = false;
    // On from the event loop, after the sheet has gone.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (current(generation))
            afterChoice();
    });
}

void CdImportRun::afterChoice()
{
    QString chosen;
    const int choice = globalProperties::userchoose;
    if (choice >= 0) {
        if (m_entries.isEmpty()) {
            setStatus(QStringLiteral("No CDDB data found on line."));
        } else {
            setStatus(QStringLiteral("Found CDDB data and importing.."));
            // The chooser only offers the entries there are; anything else takes none.
            if (choice < m_entries.size())
                chosen = m_entries.at(choice);
        }
    }
    m_cd = CddbReply::parse(chosen, m_toc.lastTrack);

    ++m_importNumber;
    m_folder = trackFolder(m_importNumber);
    QDir().mkpath(m_folder);
    m_cover = Resources::emptyaudio();
    m_trackIndex = 0;
    readTracks();
}

void CdImportRun::readTracks()
{
    if (!m_scheduler.begin(this, JobScheduler::Kind::Quiet, 1)) {
        finish();
        return;
    }
    m_scheduler.dispatch();
}

SchedulerJob* CdImportRun::nextJob()
{
    if (m_trackIndex >= m_cdVolume->audioTracks.size())
        return nullptr;
    setStatus(Translations::_warningInitialisingTrack() + QLatin1Char(' ') + QString::number(m_trackIndex + 1));
    const int index = m_trackIndex++;
    const CdDrive::Track track = m_cdVolume->audioTracks.at(index);
    return new TrackRead(m_drive, m_cdVolume->device, track, QDir(m_folder).filePath(trackFileName(track.number)),
                         [this, index](double percent) { trackProgressed(index, percent); });
}

// The overlay follows the read: the track's share written, and the disc's, counting the tracks by their length.
void CdImportRun::trackProgressed(int index, double percent)
{
    const QList<CdDrive::Track>& tracks = m_cdVolume->audioTracks;
    qint64 all = 0;
    qint64 before = 0;
    for (int i = 0; i < tracks.size(); ++i) {
        all += tracks.at(i).blocks;
        if (i < index)
            before += tracks.at(i).blocks;
    }
    const double disc =
        all > 0 ? 100.0 * (double(before) + percent / 100.0 * double(tracks.at(index).blocks)) / double(all) : percent;
    const QString text = readingText(index + 1, int(tracks.size()), percent, disc);
    // Whole percents only: the overlay repaints at most a hundred times a track.
    if (text != m_status)
        setStatus(text);
}

bool CdImportRun::exhausted() const { return m_trackIndex >= m_cdVolume->audioTracks.size(); }

void CdImportRun::jobFinished(SchedulerJob* job)
{
    auto* read = static_cast<TrackRead*>(job);
    if (read->outcome() == SchedulerJob::Outcome::Cancelled) {
        // Stopped: what the read had written goes.
        if (QFileInfo(read->path()).absolutePath() == QFileInfo(m_folder).absoluteFilePath())
            QFile::remove(read->path());
        return;
    }
    if (read->outcome() != SchedulerJob::Outcome::Succeeded) {
        // A track that cannot be read ends the import: no further track is read.
        if (read->outcome() == SchedulerJob::Outcome::Failed)
            m_trackProblem = read->failure();
        m_scheduler.abort();
        return;
    }
    const QFileInfo file(read->path());
    const CdTrackRows::TrackFile trackFile{file.absoluteFilePath(), file.fileName(), quint64(file.size())};
    const int total = int(m_cdVolume->audioTracks.size());
    m_addedRows << m_model.appendRow(CdTrackRows::trackRow(m_trackIndex - 1, total, trackFile, read->probed(), m_cd,
                                                           globalFunctions::getDefaultCodecName(), m_cover));
    Q_EMIT countChanged();
}

void CdImportRun::batchEnded()
{
    if (m_stopping) {
        endStopped();
        return;
    }
    if (!m_trackProblem.isEmpty()) {
        failTrack(m_trackProblem);
        return;
    }
    finish();
}

// A track that cannot be read ends the import; the rows of this disc go again, the other rows stay.
void CdImportRun::failTrack(const QString& reason)
{
    m_trackReadFailed = true;
    Q_EMIT overlayHidden();
    m_model.clearSelection();
    for (const quint64 id : std::as_const(m_addedRows))
        m_model.setSelected(m_model.indexOfId(id), true);
    m_dialogs.message(twoLines(Translations::_warningCouldnotreadcd(), Translations::_warningMaybeacorruptedAudioCD()),
                      reason, Dialogs::Caution);
    m_model.clearSelection();
    QList<int> rows;
    for (const quint64 id : std::as_const(m_addedRows))
        rows << m_model.indexOfId(id);
    m_model.removeRowsAt(rows);
    m_addedRows.clear();
    removeOwnFolder(m_folder);
    Q_EMIT countChanged();
    m_scheduler.setConverting(false);
    finish();
}

void CdImportRun::finish()
{
    if (!m_importing)
        return;
    // A stopped import shows its tracks as a normal end would, when it has any.
    if (m_cdVolume && !m_trackReadFailed && !(m_stopping && m_addedRows.isEmpty())) {
        Q_EMIT listRepaintNeeded();
        Q_EMIT mainPanelRequested(globalProperties::activeView);
        Q_EMIT countChanged();
    }
    m_scheduler.setConverting(false);
    Q_EMIT overlayHidden();
    m_importing = false;
    m_choosing = false;
    m_stopping = false;
    Q_EMIT finished();
}

namespace globalFunctions {

void Process_AudioCD(CdImportRun& run) { run.start(); }

} // namespace globalFunctions
