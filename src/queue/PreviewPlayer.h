#pragma once
#include <QObject>
#include <QString>

#include "app/BatchRunning.h"

class PreviewPlayer;
class QueueModel;
class ToolProcess;

namespace globalFunctions {

// Starts the preview of row's source with mplayer, or stops the preview that plays. Refused while a batch runs.
void PlayMediaFile(PreviewPlayer& player, const QString& path, int row);

} // namespace globalFunctions

// The preview player: at most one mplayer that this program started. It never waits: the row's playing mark
// is cleared when the player ends, found by the row's identity, so removed or moved rows are safe. Removing the
// playing row ends its player; so does the program's end (ToolProcess::endAll).
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    // batchRunning: whether a batch runs now (the preview is refused meanwhile).
    PreviewPlayer(QueueModel& model, BatchRunning batchRunning, QObject* parent = nullptr);

    QueueModel& model() const { return m_model; }
    bool batchRuns() const { return m_batchRunning(); }

    bool isPlaying() const;
    // Process id of the running player (0 when none).
    qint64 processId() const;
    void play(const QString& path, quint64 rowId);
    void stop();

Q_SIGNALS:
    void stateChanged();

private:
    // The player has ended or was stopped: no row plays any more.
    void stopped();

    // The playing row has left the queue (removed, or the queue emptied): its preview ends.
    void rowsGone();

    QueueModel& m_model;
    BatchRunning m_batchRunning;
    ToolProcess* m_process = nullptr;
    quint64 m_rowId = 0;
};
