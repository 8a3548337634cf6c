#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Follows the progress of cdparanoia reading one track. Run with -e, the tool reports each step of its work on
// standard error as one line "##: <code> [<event>] @ <position>", the position counted in 16-bit samples from the
// start of the disc (1176 of them to a block of 1/75 s):
//
//   ##: 0 [read] @ 19404        the drive was read here (the reads run ahead of what is written)
//   ##: 1 [verify] @ 20580      … and the read checked; jitter, correction, scratch, skip … tell of trouble
//   ##: -2 [wrote] @ 1175       everything before position + 1 is in the output file
//   ##: -1 [finished] @ 19406327  the read has ended, here
//
// What has been written is the track's progress. Chunks of output may end inside a line; only whole lines are
// read, and anything that is not a report (the tool's other messages) is passed over.
class CdReadProgress {
public:
    struct Report {
        int code = 0;
        QString event;
        qint64 position = 0;
    };

    // The samples in one block of the disc.
    static constexpr qint64 samplesPerBlock = 1176;

    // The track read from block startBlock (as the tool's table of contents counts blocks) for blocks blocks.
    CdReadProgress(qint64 startBlock, qint64 blocks) : m_startBlock(startBlock), m_blocks(blocks) {}

    // Reads a chunk of the tool's output. True when the share written has grown.
    bool feed(QByteArrayView chunk);
    // Percent of the track written, 0 to 100; -1 before the first write.
    double percent() const { return m_percent; }

    // One line of the tool's output as a report; nothing for any other line.
    static std::optional<Report> parseLine(QByteArrayView line);
    // True for the reports that say how much has been written (wrote, finished).
    static bool isWritten(const Report& report) { return report.code == -2 || report.code == -1; }
    // The percent of a track written once the tool has written up to position: 0 to 100, and 100 for a track
    // without length.
    static double percentWritten(qint64 position, qint64 startBlock, qint64 blocks);
    // The tool's output without its progress reports: what is left to say why a read failed.
    static QByteArray withoutReports(const QByteArray& output);

private:
    bool take(QByteArrayView line);

    qint64 m_startBlock;
    qint64 m_blocks;
    QByteArray m_pending;
    double m_percent = -1;
};
