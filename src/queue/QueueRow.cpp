/*
 * Fills in a new row's starting cells and settles which tag text or codec counts for a row, its
 * own edit or choice coming first.
 */
#include "queue/QueueRow.h"

QueueRow QueueRow::blank()
{
    QueueRow r;
    r[colConverted] = QStringLiteral("0");
    r[colChecked] = QStringLiteral("1");
    r[colPlaying] = QStringLiteral("0");
    r[colSplitSegment] = QStringLiteral("0");
    return r;
}

QString QueueRow::effectiveTag(int readColumn, int editedColumn, bool* cleared) const
{
    const QString& edited = cells.at(editedColumn);
    // Written on each call, so an uncleared tag sets it to false.
    if (cleared)
        *cleared = edited == ClearedFieldMarker;
    if (edited == ClearedFieldMarker)
        return {};
    if (!edited.isEmpty())
        return edited;
    return cells.at(readColumn);
}

QString QueueRow::outputCodec() const
{
    return cells[colCodecOverride].isEmpty() ? cells[colDefaultCodec] : cells[colCodecOverride];
}
