/*
 * Appends the pieces to one stream file in small steps run from the event loop. start opens the
 * stream, and each step opens the next piece, copies one chunk or finishes a piece, then schedules
 * another step until the job ends. Since a finished piece is deleted, a join cannot be started
 * again with the same files.
 */
#include "merge/MergeJoin.h"

#include <QFileInfo>
#include <QTimer>

namespace {
// How much of the pieces the join copies between two events.
constexpr qint64 kJoinChunk = 4 * 1024 * 1024;
} // namespace

MergeJoin::MergeJoin(QList<Piece> pieces, QString streamPath, QObject* parent)
    : SchedulerJob(parent), m_pieces(std::move(pieces)), m_streamPath(std::move(streamPath))
{}

void MergeJoin::start()
{
    m_stream.setFileName(m_streamPath);
    if (!m_stream.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Reported from the event loop, like every other end of a job.
        QTimer::singleShot(0, this, [this] { failWith(QFileInfo(m_streamPath).fileName(), m_stream.errorString()); });
        return;
    }
    m_index = 0;
    scheduleStep();
}

void MergeJoin::scheduleStep()
{
    QTimer::singleShot(0, this, [this] {
        // terminate may have ended the job after this step was scheduled; the step must not touch
        // the closed files.
        if (!isEnded())
            step();
    });
}

void MergeJoin::step()
{
    if (!m_piece.isOpen()) {
        if (m_index >= m_pieces.size()) {
            m_stream.close();
            // Checked after closing, because buffered data is written out only then and a full
            // disk may show up this late.
            if (m_stream.error() != QFileDevice::NoError) {
                failWith(QFileInfo(m_streamPath).fileName(), m_stream.errorString());
                return;
            }
            endWith(Outcome::Succeeded);
            return;
        }
        m_piece.setFileName(m_pieces.at(m_index).path);
        if (!m_piece.open(QIODevice::ReadOnly)) {
            failWith(m_pieces.at(m_index).name, m_piece.errorString());
            return;
        }
    }
    const QByteArray chunk = m_piece.read(kJoinChunk);
    // An empty read means the end of the piece or an error. A piece of 10 MiB takes reads of 4, 4
    // and 2 MiB and then an empty one, which closes it.
    if (chunk.isEmpty()) {
        const bool failed = m_piece.error() != QFileDevice::NoError;
        // The text is taken before close, which can reset the error.
        const QString error = m_piece.errorString();
        m_piece.close();
        if (failed) {
            failWith(m_pieces.at(m_index).name, error);
            return;
        }
        // The piece is in the stream: its space is given back at once.
        QFile::remove(m_pieces.at(m_index).path);
        ++m_index;
    } else if (m_stream.write(chunk) != chunk.size()) {
        failWith(QFileInfo(m_streamPath).fileName(), m_stream.errorString());
        return;
    }
    scheduleStep();
}

void MergeJoin::failWith(const QString& file, const QString& reason)
{
    // File and reason are stored before the job ends, because MergeRun reads both when it handles
    // the finished job.
    m_failedFile = file;
    m_failure = reason;
    closeFiles();
    endWith(Outcome::Failed);
}

void MergeJoin::closeFiles()
{
    if (m_piece.isOpen())
        m_piece.close();
    if (m_stream.isOpen())
        m_stream.close();
}

// The unfinished stream and the remaining pieces stay on disk here; MergeRun deletes them with its
// temporary files.
void MergeJoin::terminate()
{
    if (isEnded())
        return;
    closeFiles();
    endWith(Outcome::Cancelled);
}
