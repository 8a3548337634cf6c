/*
 * Runs an external player for a queue row and records that in a shared flag, the button text and
 * the row's mark. play() sets all three before it starts the process; a process that finishes and
 * a call to stop() both end in stopped(), which clears them. m_process names the process that
 * counts, and m_rowId finds its row wherever it has moved.
 */
#include "queue/PreviewPlayer.h"

#include <utility>

#include "app/Translations.h"
#include "app/globalProperties.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"
#include "queue/QueueModel.h"

namespace globalFunctions {

void PlayMediaFile(PreviewPlayer& player, const QString& path, int row)
{
    if (player.batchRuns())
        return;
    QueueModel& model = player.model();
    // While a preview plays, a call for any row only stops it: with row 2 playing, a call for row
    // 5 starts nothing.
    if (player.isPlaying()) {
        player.stop();
        model.setCell(row, colPlaying, QStringLiteral("0"));
        return;
    }
    player.play(path, model.idAt(row));
}

} // namespace globalFunctions

PreviewPlayer::PreviewPlayer(QueueModel& model, BatchRunning batchRunning, QObject* parent)
    : QObject(parent), m_model(model), m_batchRunning(std::move(batchRunning))
{
    // The playing row leaving the queue (removed, or the queue emptied) ends its preview.
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &PreviewPlayer::rowsGone);
    connect(&model, &QAbstractItemModel::modelReset, this, &PreviewPlayer::rowsGone);
}

bool PreviewPlayer::isPlaying() const { return globalProperties::mplayerPlaying; }

qint64 PreviewPlayer::processId() const { return m_process ? m_process->processId() : 0; }

void PreviewPlayer::play(const QString& path, quint64 rowId)
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
    }
    m_process = new ToolProcess(this, lcQueue);
    m_rowId = rowId;
    ToolProcess* proc = m_process;
    connect(proc, &ToolProcess::finished, this, [this, proc] {
        // A finish from a process that is no longer current must not clear the state of a newer
        // preview.
        if (proc != m_process)
            return;
        m_process = nullptr;
        proc->deleteLater();
        stopped();
    });
    globalProperties::mplayerPlaying = true;
    globalProperties::textPlay = Translations::_Stop();
    m_model.setCellById(rowId, colPlaying, QStringLiteral("1"));
    Q_EMIT stateChanged();
    // The file is the player's only argument.
    proc->start(ToolPaths::tool(QStringLiteral("mplayer")), {path});
}

void PreviewPlayer::stop()
{
    if (!m_process)
        return;
    // Ends our own player only, without waiting for it: the preview counts as stopped at once, and the
    // process goes once it has ended.
    ToolProcess* proc = std::exchange(m_process, nullptr);
    proc->disconnect(this);
    if (proc->isRunning()) {
        // After the disconnect the handler from play() no longer deletes the process, so it is
        // made to delete itself on finishing.
        connect(proc, &ToolProcess::finished, proc, &QObject::deleteLater);
        proc->stop(1000);
    } else {
        proc->deleteLater();
    }
    stopped();
}

void PreviewPlayer::rowsGone()
{
    if (m_process && m_model.indexOfId(m_rowId) < 0)
        stop();
}

void PreviewPlayer::stopped()
{
    globalProperties::mplayerPlaying = false;
    globalProperties::textPlay = Translations::_Play();
    // This needs m_rowId, so the reset to 0 follows it. The signal comes last, so listeners find
    // the flag and text already changed.
    m_model.setCellById(m_rowId, colPlaying, QStringLiteral("0"));
    m_rowId = 0;
    Q_EMIT stateChanged();
}
