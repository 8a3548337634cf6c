/*
 * Turns a byte stream cut at arbitrary points into a position in seconds that never goes back.
 * feed() splits the stream at line ends and hands each whole record to takeRecord(), which keeps
 * the time found by timeOf() unless it is earlier than the one held. finish() has to follow the
 * last chunk, or a final record without a line end is not counted.
 */
#include "convert/ProgressParser.h"

#include <algorithm>
#include <cmath>

namespace {
// A record without a line end that keeps growing is not progress output; don't hold more of it than this.
constexpr qsizetype kMaxPending = 64 * 1024;

// Moves pos behind the digits it reads, so the caller can test the separator next. At least one
// digit is required, which is what rejects "N/A".
bool readNumber(QByteArrayView text, qsizetype& pos, double& value, bool allowFraction)
{
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == start)
        return false;
    qsizetype end = pos;
    if (allowFraction && pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            ++pos;
        end = pos;
    }
    bool ok = false;
    value = QByteArray(text.data() + start, end - start).toDouble(&ok);
    return ok;
}
} // namespace

std::optional<double> ProgressParser::timeOf(QByteArrayView record)
{
    const qsizetype at = record.indexOf(QByteArrayView("time="));
    if (at < 0)
        return std::nullopt;
    qsizetype pos = at + 5;
    bool negative = false;
    if (pos < record.size() && record[pos] == '-') {
        negative = true;
        ++pos;
    }
    double h = 0, m = 0, s = 0;
    if (!readNumber(record, pos, h, false) || pos >= record.size() || record[pos] != ':')
        return std::nullopt;
    ++pos;
    if (!readNumber(record, pos, m, false) || pos >= record.size() || record[pos] != ':')
        return std::nullopt;
    ++pos;
    if (!readNumber(record, pos, s, true))
        return std::nullopt;
    if (m >= 60 || s >= 60)
        return std::nullopt;
    // Comes after the field checks, so a malformed negative time gives nothing rather than 0.
    if (negative)
        return 0.0;
    return h * 3600 + m * 60 + s;
}

bool ProgressParser::takeRecord(QByteArrayView record)
{
    const std::optional<double> t = timeOf(record);
    // m_seconds starts at -1, so a first report of 0 already counts as later.
    if (!t || *t < m_seconds)
        return false;
    const bool later = *t > m_seconds;
    m_seconds = *t;
    return later;
}

bool ProgressParser::feed(QByteArrayView chunk)
{
    bool changed = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        if (c != '\n' && c != '\r')
            continue;
        // A record that lies wholly in this chunk is read in place, without a copy. "\r\n" yields
        // an extra empty record, which has no time and changes nothing.
        if (m_pending.isEmpty()) {
            changed |= takeRecord(chunk.sliced(from, i - from));
        } else {
            m_pending.append(chunk.sliced(from, i - from));
            changed |= takeRecord(m_pending);
            m_pending.clear();
        }
        from = i + 1;
    }
    if (from < chunk.size()) {
        m_pending.append(chunk.sliced(from));
        // The newest bytes are kept, and only half the limit, so that the next small chunk does
        // not force another trim.
        if (m_pending.size() > kMaxPending)
            m_pending = m_pending.right(kMaxPending / 2);
    }
    return changed;
}

bool ProgressParser::finish()
{
    if (m_pending.isEmpty())
        return false;
    const bool changed = takeRecord(m_pending);
    m_pending.clear();
    return changed;
}

double ProgressParser::percent(double seconds, double duration)
{
    // Written as !(duration > 0) so that NaN is caught too. For example, 79 s of 200 s gives 39.5.
    if (!(duration > 0) || !std::isfinite(duration) || seconds < 0)
        return -1;
    return std::clamp(seconds * 100.0 / duration, 0.0, 100.0);
}

QString ProgressParser::percentText(double percent)
{
    if (percent < 0)
        return {};
    return QString::number(percent, 'f', 1);
}
