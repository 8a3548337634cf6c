/*
 * Turns cdparanoia's output into a percentage that only rises. Chunks enter through feed, which
 * cuts them into lines; take keeps the highest share percentWritten gives for the reports
 * parseLine recognises. withoutReports is separate and filters a complete output.
 */
#include "cdimport/CdReadProgress.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
// A line without an end that keeps growing is no report; don't hold more of it than this.
constexpr qsizetype kMaxPending = 64 * 1024;
// The tool's first line under -e.
constexpr QByteArrayView kAnnouncement("Sending all callbacks to stderr for wrapper script");
} // namespace

std::optional<CdReadProgress::Report> CdReadProgress::parseLine(QByteArrayView line)
{
    static const QRegularExpression pattern(QStringLiteral("^##: (-?\\d{1,3}) \\[([a-z ]*)\\] @ (-?\\d{1,15})$"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(line).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    Report r;
    r.code = m.captured(1).toInt();
    r.event = m.captured(2);
    r.position = m.captured(3).toLongLong();
    return r;
}

double CdReadProgress::percentWritten(qint64 position, qint64 startBlock, qint64 blocks)
{
    if (blocks <= 0)
        return 100.0;
    // The position is that of the last sample written, hence + 1. With startBlock 100 and 200
    // blocks, position 235199 gives 200 - 100 = 100 blocks, so 50 percent; a position before the
    // track is clamped to 0.
    const qint64 written = (position + 1) / samplesPerBlock - startBlock;
    return std::clamp(100.0 * double(written) / double(blocks), 0.0, 100.0);
}

bool CdReadProgress::take(QByteArrayView line)
{
    const std::optional<Report> r = parseLine(line);
    if (!r || !isWritten(*r))
        return false;
    const double p = percentWritten(r->position, m_startBlock, m_blocks);
    // Starting from -1 lets a first report of 0 percent count as growth.
    if (p <= m_percent)
        return false;
    m_percent = p;
    return true;
}

bool CdReadProgress::feed(QByteArrayView chunk)
{
    m_pending.append(chunk.data(), chunk.size());
    bool grown = false;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        grown |= take(QByteArrayView(m_pending).sliced(start, end - start));
        start = end + 1;
    }
    // Cut only after the loop, because start and end are offsets into the uncut buffer; an
    // unfinished line stays for the next chunk.
    m_pending.remove(0, start);
    if (m_pending.size() > kMaxPending)
        m_pending.clear();
    return grown;
}

QByteArray CdReadProgress::withoutReports(const QByteArray& output)
{
    QByteArray kept;
    for (const QByteArray& line : output.split('\n')) {
        // The prefix alone decides here, so a report too garbled for parseLine goes as well.
        if (line.trimmed().startsWith("##: ") || line.trimmed() == kAnnouncement)
            continue;
        kept += line + '\n';
    }
    return kept;
}
