#pragma once
#include <QFile>
#include <QList>
#include <QString>

#include "convert/SchedulerJob.h"

// The join of a merge: the pieces, in order, copied byte by byte into the merge stream, a little at a time
// between events, so the window stays responsive. Each piece is removed as soon as it is in the stream.
class MergeJoin : public SchedulerJob {
public:
    struct Piece {
        QString path;
        QString name; // what the user knows the piece's row by
    };

    MergeJoin(QList<Piece> pieces, QString streamPath, QObject* parent = nullptr);

    void start() override;
    // Stops at once: nothing runs between two steps.
    void terminate() override;

    // The file a failure was about (a piece's name, or the stream's file name).
    QString failedFile() const { return m_failedFile; }

private:
    void scheduleStep();
    void step();
    void failWith(const QString& file, const QString& reason);
    void closeFiles();

    QList<Piece> m_pieces;
    QString m_streamPath;
    QFile m_stream;
    QFile m_piece;
    int m_index = 0;
    QString m_failedFile;
};
