#include "cdimport/CdImport.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "app/Resources.h"
#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "cdimport/CdTrackRows.h"
#include "cdimport/CddbLookup.h"
#include "mainwindow/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"

namespace {

template <typename F, typename... A> void call(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

QString twoLines(const QString& first, const QString& second) { return first + QLatin1Char('\r') + second; }

} // namespace

CdImportRun& CdImportRun::instance()
{
    static CdImportRun* run = new CdImportRun();
    return *run;
}

CdImportRun::CdImportRun(QObject* parent) : QObject(parent) {}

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
    call(m_hooks.setOverlayText, text);
}

void CdImportRun::start()
{
    if (globalProperties::isConverting || m_running)
        return;
    globalProperties::isConverting = true;
    m_running = true;
    ++m_generation;
    m_devices = CdDrive::instance().devices();
    m_deviceIndex = 0;
    m_cdVolume.reset();
    m_toolProblem.clear();
    m_trackReadFailed = false;
    m_toc = DiscToc();
    m_entries.clear();
    m_cd = CdData();
    m_folder.clear();
    m_trackIndex = 0;
    m_addedRows.clear();
    searchNext();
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
    CdDrive::instance().readDisc(device, [this, generation](std::optional<CdDrive::Disc> disc, const QString& problem) {
        if (!current(generation))
            return;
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
        Dialogs::instance().message(Translations::_warningnoaudiocd(), m_toolProblem);
    removeEarlierCdRows();
    call(m_hooks.updateCountCanvas);
    if (!m_cdVolume) {
        finish();
        return;
    }
    m_status = Translations::_warningReadingCDTOC();
    call(m_hooks.showOverlay, m_status);

    m_toc = DiscTocText::parse(m_cdVolume->tocText).value_or(DiscToc());
    m_discId = globalFunctions::cddbDiscId(m_toc);
    lookUp();
}

void CdImportRun::removeEarlierCdRows()
{
    QueueModel& model = QueueModel::instance();
    for (int r = model.count() - 1; r >= 0; --r) {
        if (model.row(r)[colSourceKind] == QLatin1String("cd"))
            model.removeRowAt(r);
    }
    // Their tracks were read by earlier imports into folders of their own; no row refers to them any more.
    for (int n = 1; n <= m_importNumber; ++n) {
        removeOwnFolder(trackFolder(n));
    }
}

void CdImportRun::lookUp()
{
    if (!m_lookup) {
        m_lookup = new CddbLookup(this);
        connect(m_lookup, &CddbLookup::finished, this, &CdImportRun::onLookupFinished);
    }
    m_lookup->start(m_discId);
}

void CdImportRun::onLookupFinished(bool notConnected, const QStringList& entries)
{
    if (!m_running)
        return;
    if (notConnected)
        Dialogs::instance().message(
            twoLines(Translations::_warningnointernet(), Translations::_warningnointernet2()));
    m_entries = entries;
    globalProperties::userchoose = 0;
    if (m_entries.size() >= 2 && m_hooks.chooseMatch) {
        QStringList titles;
        for (const QString& e : std::as_const(m_entries))
            titles << CddbReply::discTitle(e);
        const quint64 generation = m_generation;
        auto closed = std::make_shared<bool>(false);
        m_hooks.chooseMatch(titles, [this, generation, closed] {
            if (*closed || !current(generation))
                return;
            *closed = true;
            // On from the event loop, after the sheet has gone.
            QTimer::singleShot(0, this, [this, generation] {
                if (current(generation))
                    afterChoice();
            });
        });
        return;
    }
    afterChoice();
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
    nextTrack();
}

void CdImportRun::nextTrack()
{
    if (m_trackIndex >= m_cdVolume->audioTracks.size()) {
        finish();
        return;
    }
    setStatus(Translations::_warningInitialisingTrack() + QLatin1Char(' ') + QString::number(m_trackIndex + 1));
    const CdDrive::Track track = m_cdVolume->audioTracks.at(m_trackIndex);
    const QString path = QDir(m_folder).filePath(trackFileName(track.number));
    QFile::remove(path);
    const quint64 generation = m_generation;
    CdDrive::instance().extractTrack(m_cdVolume->device, track, path,
                                     [this, generation](bool ok, const QString& reason) {
                                         QTimer::singleShot(0, this, [this, generation, ok, reason] {
                                             if (current(generation))
                                                 onTrackRead(ok, reason);
                                         });
                                     });
}

void CdImportRun::onTrackRead(bool ok, const QString& reason)
{
    if (!ok) {
        failTrack(reason);
        return;
    }
    if (!m_probe) {
        m_probe = new MediaProbe(this);
        connect(m_probe, &MediaProbe::finished, this, &CdImportRun::onProbed);
    }
    const CdDrive::Track track = m_cdVolume->audioTracks.at(m_trackIndex);
    m_probe->start(QDir(m_folder).filePath(trackFileName(track.number)));
}

void CdImportRun::onProbed(const MediaProbe::Outcome& outcome)
{
    if (!m_running)
        return;
    if (!outcome.completed) {
        failTrack(QStringLiteral("The track could not be examined in time."));
        return;
    }
    globalFunctions::copyToGlobalProperties(outcome.result);

    const CdDrive::Track track = m_cdVolume->audioTracks.at(m_trackIndex);
    const QFileInfo file(QDir(m_folder).filePath(trackFileName(track.number)));
    const CdTrackRows::TrackFile trackFile{file.absoluteFilePath(), file.fileName(), quint64(file.size())};
    const int total = int(m_cdVolume->audioTracks.size());
    m_addedRows << QueueModel::instance().appendRow(CdTrackRows::trackRow(
        m_trackIndex, total, trackFile, outcome.result, m_cd, globalFunctions::getDefaultCodecName(), m_cover));
    call(m_hooks.updateCountCanvas);

    ++m_trackIndex;
    nextTrack();
}

// A track that cannot be read ends the import; the rows of this disc go again, the other rows stay.
void CdImportRun::failTrack(const QString& reason)
{
    m_trackReadFailed = true;
    call(m_hooks.hideOverlay);
    QueueModel& model = QueueModel::instance();
    model.clearSelection();
    for (const quint64 id : std::as_const(m_addedRows))
        model.setSelected(model.indexOfId(id), true);
    Dialogs::instance().message(
        twoLines(Translations::_warningCouldnotreadcd(), Translations::_warningMaybeacorruptedAudioCD()), reason);
    model.clearSelection();
    QList<int> rows;
    for (const quint64 id : std::as_const(m_addedRows))
        rows << model.indexOfId(id);
    model.removeRowsAt(rows);
    m_addedRows.clear();
    removeOwnFolder(m_folder);
    call(m_hooks.updateCountCanvas);
    globalProperties::isConverting = false;
    finish();
}

void CdImportRun::finish()
{
    if (m_cdVolume && !m_trackReadFailed) {
        call(m_hooks.repaintList);
        call(m_hooks.changeMainPanel, globalProperties::activeView);
        call(m_hooks.updateCountCanvas);
    }
    globalProperties::isConverting = false;
    call(m_hooks.hideOverlay);
    m_running = false;
    if (m_probe)
        m_probe->cancel();
    Q_EMIT finished();
}

namespace globalFunctions {

void Process_AudioCD() { CdImportRun::instance().start(); }

} // namespace globalFunctions
