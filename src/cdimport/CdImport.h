#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "cdimport/CdDrive.h"
#include "cdimport/CddbReply.h"
#include "cdimport/DiscId.h"
#include "convert/JobScheduler.h"

class CddbLookup;
class NetworkState;
class QueueModel;

// The audio CD import: finds the audio CD, removes the rows of an earlier CD, names the disc from the CD track
// database and queues one row per audio track. Each track is read from the disc into a WAV file in the private
// temporary folder, which then is the row's source, so the tracks convert like any other file. The tracks are
// read one at a time by jobs of the job scheduler.
//
// The import runs from the drive tools', the network's and the probes' signals on the main thread: the window
// stays responsive throughout, and nothing waits in a loop. The scheduler's run state (isConverting()) is true from the
// start to the end, so every command that refuses during a conversion refuses during the import.
//
// The import can be stopped at any step (the convert control, Import CD given again, closing the window): a disc
// search tool still running is ended (ours, by its id), the search's and the database's late answers are dropped,
// an open chooser is withdrawn, and a track being read has its reading process (ours, by its id) ended and its
// partial file removed. The tracks read in full stay in
// the queue with their files, as they would after a normal end; the rest of the disc is not queued.
//
// The window follows the import through its signals: the import's overlay (progressCanvasCD) and its status
// line, the count label, the list, the page shown, and the chooser among several database matches.
class CdImportRun : public QObject, private JobScheduler::Run {
    Q_OBJECT
public:
    // Reads discs from drive; tells the user through dialogs; asks the CD database only while network says the
    // computer is online.
    CdImportRun(JobScheduler& scheduler, CdDrive& drive, Dialogs& dialogs, NetworkState& network,
                QObject* parent = nullptr);

    // Starts an import and returns at once. While an import runs it stops it instead (Import CD given again);
    // while another batch runs it does nothing.
    void start();
    // Stops the running import and returns at once; finished() follows once a track being read has ended.
    void stop();
    bool isRunning() const { return m_importing; }

    // The chooser was answered (globalProperties::userchoose holds the index, or -1 for none) and has gone.
    void matchChosen();

    // The overlay's status line as last set by the import.
    QString statusText() const { return m_status; }
    // The disc id of the latest import (empty before the first disc).
    QString discId() const { return m_discId; }

    // The folder that holds the tracks read by the import with the given number.
    static QString trackFolder(int importNumber);
    // The file name of a disc track ("Track 01.wav").
    static QString trackFileName(int trackNumber);
    // The overlay's line while track number (from 1) of total is read: percent of the track and of the disc.
    static QString readingText(int number, int total, double trackPercent, double discPercent);

Q_SIGNALS:
    // The overlay over CoverPanel (its top 30 points above the panel's middle) is shown with text.
    void overlayShown(const QString& text);
    // An import has begun (the convert control acts as its stop until finished()).
    void started();
    // A new status line on the shown overlay (MainWindow.ProgressCanvasText), to be repainted at once.
    void overlayTextChanged(const QString& text);
    void overlayHidden();
    // The queue's rows changed: the count label.
    void countChanged();
    // The queue list should repaint.
    void listRepaintNeeded();
    // Show a page of CoverPanel (1 grid, 2 list) under the cross-fade.
    void mainPanelRequested(int page);
    // Several database entries match the disc: the chooser (sheetSelectingCD, window-modal on the main window)
    // offers their titles; it writes globalProperties::userchoose and calls matchChosen() once it has gone.
    // Without a chooser connected the first match is taken.
    void matchChoiceNeeded(const QStringList& titles);
    // The import was stopped while the chooser was open: the chooser goes without an answer.
    void matchChoiceWithdrawn();
    // The import has ended, on any path.
    void finished();

private:
    void searchNext();
    void searchDone();
    void removeEarlierCdRows();
    void lookUp();
    void onLookupFinished(bool notConnected, const QStringList& entries);
    void afterChoice();
    void readTracks();
    void failTrack(const QString& reason);
    void trackProgressed(int index, double percent);
    void endStopped();
    void finish();
    void setStatus(const QString& text);
    bool current(quint64 generation) const { return generation == m_generation && m_importing; }

    // The import's part of the scheduler's batch: one job per audio track, in disc order.
    SchedulerJob* nextJob() override;
    bool exhausted() const override;
    void jobFinished(SchedulerJob* job) override;
    QString reportText(int, bool) const override { return {}; }
    void batchEnded() override;

    JobScheduler& m_scheduler;
    CdDrive& m_drive;
    Dialogs& m_dialogs;
    NetworkState& m_network;
    QueueModel& m_model;
    quint64 m_generation = 0;
    int m_importNumber = 0;
    QString m_status;
    QString m_discId;

    // State of one import.
    QStringList m_devices;
    int m_deviceIndex = 0;
    CdDrive::StopRead m_stopSearch; // ends the drive search under way
    std::optional<CdDrive::Disc> m_cdVolume;
    QString m_toolProblem;
    bool m_trackReadFailed = false;
    QString m_trackProblem;
    bool m_choosing = false;
    bool m_stopping = false;
    bool m_importing = false; // from start() to finish(): the import changes the queue
    DiscToc m_toc;
    QStringList m_entries;
    CdData m_cd;
    QString m_folder;
    int m_trackIndex = 0;
    QImage m_cover;
    QList<quint64> m_addedRows;
    CddbLookup* m_lookup = nullptr;
};

namespace globalFunctions {

// The Import CD command's run (the main window's startCDProcessTimer calls it): starts the import and returns.
void Process_AudioCD(CdImportRun& run);

} // namespace globalFunctions
