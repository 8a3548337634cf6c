#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/globalProperties.h"
#include "cdimport/CdDrive.h"
#include "cdimport/CddbReply.h"
#include "cdimport/DiscId.h"
#include "intake/MediaProbe.h"

class CddbLookup;

// What the import asks of the main window. The window fills them when it is built; one that is not set does
// nothing (chooseMatch unset takes the first match).
struct CdImportHooks {
    // progressCanvasCD: centre it over CoverPanel (its top 30 points above the panel's middle), show it with text.
    std::function<void(const QString& text)> showOverlay;
    // A new status line on the shown overlay (MainWindow.ProgressCanvasText), repainted at once.
    std::function<void(const QString& text)> setOverlayText;
    std::function<void()> hideOverlay;
    std::function<void()> updateCountCanvas;
    // Repaints the queue list.
    std::function<void()> repaintList;
    // MainWindow.ChangeMainPanel: shows a page of CoverPanel (1 grid, 2 list) under the cross-fade.
    std::function<void(int page)> changeMainPanel;
    // The match chooser (sheetSelectingCD, window-modal on the main window) for the disc titles; it writes
    // globalProperties::userchoose (the index, or -1 for none) and then calls closed, once.
    std::function<void(const QStringList& titles, std::function<void()> closed)> chooseMatch;
};

// The audio CD import: finds the audio CD, removes the rows of an earlier CD, names the disc from the CD track
// database and queues one row per audio track. Each track is read from the disc into a WAV file in the private
// temporary folder, which then is the row's source, so the tracks convert like any other file.
//
// The import runs from the drive tools', the network's and the probes' signals on the main thread: the window
// stays responsive throughout, and nothing waits in a loop. globalProperties::isConverting is true from the
// start to the end, so every command that refuses during a conversion refuses during the import, a second
// import among them. An import cannot be stopped.
class CdImportRun : public QObject {
    Q_OBJECT
public:
    static CdImportRun& instance();

    // Starts an import and returns at once; does nothing while isConverting is true or an import runs.
    void start();
    bool isRunning() const { return globalProperties::isImportingCD; }

    void setHooks(CdImportHooks hooks) { m_hooks = std::move(hooks); }
    const CdImportHooks& hooks() const { return m_hooks; }

    // The overlay's status line as last set by the import.
    QString statusText() const { return m_status; }
    // The disc id of the latest import (empty before the first disc).
    QString discId() const { return m_discId; }

    // The folder that holds the tracks read by the import with the given number.
    static QString trackFolder(int importNumber);
    // The file name of a disc track ("Track 01.wav").
    static QString trackFileName(int trackNumber);

Q_SIGNALS:
    // The import has ended, on any path.
    void finished();

private:
    explicit CdImportRun(QObject* parent = nullptr);

    void searchNext();
    void searchDone();
    void removeEarlierCdRows();
    void lookUp();
    void onLookupFinished(bool notConnected, const QStringList& entries);
    void afterChoice();
    void nextTrack();
    void onTrackRead(bool ok, const QString& reason);
    void onProbed(const MediaProbe::Outcome& outcome);
    void failTrack(const QString& reason);
    void finish();
    void setStatus(const QString& text);
    bool current(quint64 generation) const { return generation == m_generation && globalProperties::isImportingCD; }

    CdImportHooks m_hooks;
    quint64 m_generation = 0;
    int m_importNumber = 0;
    QString m_status;
    QString m_discId;

    // State of one import.
    QStringList m_devices;
    int m_deviceIndex = 0;
    std::optional<CdDrive::Disc> m_cdVolume;
    QString m_toolProblem;
    bool m_trackReadFailed = false;
    DiscToc m_toc;
    QStringList m_entries;
    CdData m_cd;
    QString m_folder;
    int m_trackIndex = 0;
    QImage m_cover;
    QList<quint64> m_addedRows;
    CddbLookup* m_lookup = nullptr;
    MediaProbe* m_probe = nullptr;
};

namespace globalFunctions {

// The Import CD command's run (the main window's startCDProcessTimer calls it): starts the import and returns.
void Process_AudioCD();

} // namespace globalFunctions
