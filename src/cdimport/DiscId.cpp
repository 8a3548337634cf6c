#include "cdimport/DiscId.h"

#include <QRegularExpression>
#include <QStringList>

namespace DiscTocText {

std::optional<DiscToc> parse(const QString& tocText)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = tocText.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return std::nullopt;

    QList<quint32> numbers;
    for (const QString& f : fields) {
        bool ok = false;
        const uint v = f.toUInt(&ok, 10);
        // A block number always fits in 31 bits: a disc holds far fewer than 2^31 frames.
        if (!ok || v > 0x7fffffffu)
            return std::nullopt;
        numbers << v;
    }
    const qsizetype tracks = numbers.first();
    // A disc has 1 to 99 tracks; the line holds each track's start and the lead-out.
    if (tracks < 1 || tracks > 99 || numbers.size() != tracks + 2)
        return std::nullopt;

    DiscToc toc;
    toc.lastTrack = qint32(tracks);
    toc.trackStartBlocks = numbers.mid(1, tracks);
    toc.leadoutBlock = qint32(numbers.last());
    return toc;
}

} // namespace DiscTocText

namespace globalFunctions {

QString HexX(qint32 value, int width)
{
    const QString digits = QStringLiteral("0000") + QString::number(quint32(value), 16);
    return digits.right(qMax(0, width));
}

quint32 Add_digits(quint32 value)
{
    quint32 sum = 0;
    while (value > 0) {
        sum += value % 10;
        value /= 10;
    }
    return sum;
}

QString cddbDiscId(const DiscToc& toc)
{
    quint32 n = 0;
    for (const quint32 block : toc.trackStartBlocks)
        n += Add_digits(block / 75);
    // Each position is taken in whole seconds before the difference.
    const qint64 firstStart = toc.trackStartBlocks.isEmpty() ? 0 : qint64(toc.trackStartBlocks.first() / 75);
    const qint64 t = qint64(toc.leadoutBlock / 75) - firstStart;
    return HexX(qint32(n % 255), 2) + HexX(qint32(t), 4) + HexX(toc.lastTrack, 2);
}

} // namespace globalFunctions
