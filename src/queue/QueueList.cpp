/*
 * Turns plain numbers, a QueueRow or the QueueModel into what the queue list shows and decides,
 * keeping no state of its own between calls. Positions become zones and row indices, and cell
 * texts become labels, bar widths and menu choices. The bulk removals walk the model from the last
 * row up, settle which rows may go, and leave the removal itself to one model call. A playing row
 * is not removed by any of them.
 */
#include "queue/QueueList.h"

#include <algorithm>
#include <cmath>

#include "app/Translations.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/RawPaths.h"

namespace QueueList {

Zone zoneAt(int x, int y, int realX)
{
    // The bounds are exclusive: at a width of 400 this zone takes x 376 to 399 and y 60 to 72. The
    // two right-hand zones move with the width, the others are fixed to the left edge.
    if (realX - 25 < x && x < realX && 59 < y && y < 73)
        return Zone::RevealOutput;
    if (realX - 25 < x && x < realX && 8 < y && y < 19)
        return Zone::CodecPopup;
    if (12 < x && x < 22 && 37 < y && y < 49)
        return Zone::CheckBox;
    if (12 < x && x < 23 && 15 < y && y < 27)
        return Zone::RevealSource;
    if (11 < x && x < 23 && 64 < y && y < 73)
        return Zone::Preview;
    return Zone::None;
}

QString codecRoute(const QueueRow& row) { return row[colSourceCodec] + QStringLiteral("->") + row.outputCodec(); }

RowTextRoom rowTextRoom(int rowWidth)
{
    constexpr int gap = 6;
    // At a width of 600 the second column starts at 400, the route at 490, the bar at 545 and the
    // menu mark at 571, which gives rooms of 274, 84, 139 and 78.
    const int firstX = 120;
    const int secondX = int(rowWidth / 1.5);
    const int routeX = rowWidth - 110;
    const int progressX = rowWidth - 55;
    const int menuMarkX = rowWidth - 29;
    // Under a width of 189 the first difference turns negative and is raised to 0. The route's
    // room is 78 at any width, as both its ends hang on the right edge.
    return {std::max(0, secondX - gap - firstX),
            std::max(0, routeX - gap - secondX),
            std::max(0, progressX - gap - secondX),
            std::max(0, menuMarkX - 3 - routeX),
            firstX,
            secondX,
            routeX};
}

QString rowDescription(const QueueRow& row)
{
    QStringList parts{row[colFileName]};
    QStringList tags;
    const struct {
        const char* label;
        int column;
    } shown[] = {{"Artist", colArtist}, {"Album", colAlbum}, {"Title", colTitle}};
    for (const auto& t : shown)
        if (!row[t.column].trimmed().isEmpty())
            tags << QLatin1String(t.label) + QStringLiteral(": ") + row[t.column];
    parts << (tags.isEmpty() ? QStringLiteral("No tags") : tags.join(QStringLiteral(", ")));
    parts << codecRoute(row).replace(QStringLiteral("->"), QStringLiteral(" to "));
    QStringList state{row[colChecked] == QLatin1String("0") ? QStringLiteral("Not checked")
                                                            : QStringLiteral("Checked")};
    if (row.isConverted())
        state << QStringLiteral("Converted");
    else if (const int percent = progressPercent(row[colProgress]); percent >= 0)
        state << QStringLiteral("%1 % done").arg(percent);
    if (row.isPlaying())
        state << QStringLiteral("Playing");
    parts << state.join(QStringLiteral(", "));
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

// An item's position is its meaning for the two functions below, and its text is what lands in the
// override cell. "Default" has to stay at index 0, which both treat as no override.
QStringList codecMenuItems()
{
    return {QStringLiteral("Default"), QStringLiteral("MP3"), QStringLiteral("AAC"),  QStringLiteral("FLAC"),
            QStringLiteral("ALAC"),    QStringLiteral("OGG"), QStringLiteral("AC3"),  QStringLiteral("WAV"),
            QStringLiteral("WMA"),     QStringLiteral("MP2"), QStringLiteral("AIFF"), QStringLiteral("OPUS"),
            QStringLiteral("WAVPACK")};
}

int checkedCodecMenuItem(const QueueRow& row)
{
    const QStringList items = codecMenuItems();
    const QString& override = row[colCodecOverride];
    if (override.isEmpty())
        return 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].compare(override, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

QString overrideForMenuItem(int item)
{
    const QStringList items = codecMenuItems();
    if (item <= 0 || item >= items.size())
        return {};
    return items[item];
}

QString toggledCheck(const QString& current)
{
    return current == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
}

namespace {
// A progress text as a number from 0 to 100; -1 for none.
double progressValue(const QString& progress)
{
    if (progress.isEmpty())
        return -1;
    bool ok = false;
    const double v = progress.toDouble(&ok);
    // Text that is no number still counts as progress, at 0; only empty text means no bar. "nan"
    // and "inf" end here too, since clamping cannot mend a NaN and casting it to int is undefined.
    if (!ok || !std::isfinite(v))
        return 0;
    return std::clamp(v, 0.0, 100.0);
}
} // namespace

int progressFill(const QString& progress)
{
    const double v = progressValue(progress);
    // 100 / 3.2 is 31.25, cut to 31, the full width; 50 gives 15. After the clamp a negative value
    // can only be the -1 for no text.
    return v < 0 ? -1 : int(v / 3.2);
}

int progressPercent(const QString& progress)
{
    const double v = progressValue(progress);
    return v < 0 ? -1 : int(v);
}

QString sourceFilePath(const QueueRow& row)
{
    // A source taken in through a stand-in is reached through it; its folder column names the real folder.
    if (RawPaths::isStandIn(row.sourcePath))
        return row.sourcePath;
    return row[colSourceFolder] + QLatin1Char('/') + row[colFileName];
}

int overallProgress(const QueueModel& model)
{
    int sum = 0;
    for (int i = 0; i < model.count(); ++i) {
        const QueueRow& r = model.row(i);
        if (r[colChecked] == QLatin1String("1")) {
            const double p = r[colProgress].toDouble();
            // The sum is cut to a whole number after each row, so two rows at 33.7 give 66 and not
            // 67.
            sum = int(double(sum) + (std::isfinite(p) ? p : 0.0));
        }
        // Done is counted apart from the check mark: a checked row at 40 that is done adds 140, an
        // unchecked done row 100.
        if (r[colDone] == QLatin1String("1"))
            sum += 100;
    }
    return sum;
}

int overallBarLength(int done, int total, int trackWidth)
{
    if (total <= 0 || done <= 0)
        return 0;
    const double share = (100.0 * done / total) / 100.0;
    // Clamped to the track: a row reporting more than 100 % must not draw past the end.
    return int(std::min(1.0, share) * trackWidth);
}

QString cannotRemoveMessage(const QString& fileName, int lineEnds)
{
    return QLatin1Char('"') + fileName + QStringLiteral("\" ") + Translations::_warningcannotberemoved()
           + QString(std::max(lineEnds, 0), QChar(13)) + Translations::_warningcannotremovewhileplaying();
}

QStringList removeSelectedKeepingPlaying(Dialogs& dialogs, QueueModel& model, int lineEnds)
{
    QStringList messages;
    for (int i = model.count() - 1; i >= 0; --i) {
        if (model.isSelected(i) && model.row(i).isPlaying()) {
            const QString m = cannotRemoveMessage(model.cell(i, colFileName), lineEnds);
            dialogs.message(m);
            messages << m;
            // Deselected so that removeSelected() below, which takes whatever is still selected,
            // leaves the playing row in place.
            model.setSelected(i, false);
        }
    }
    model.removeSelected();
    return messages;
}

QString removeSelectedUnlessOnePlays(Dialogs& dialogs, QueueModel& model)
{
    for (int i = model.count() - 1; i >= 0; --i) {
        if (model.isSelected(i) && model.row(i).isPlaying()) {
            const QString m = cannotRemoveMessage(model.cell(i, colFileName));
            dialogs.message(m);
            return m;
        }
    }
    model.removeSelected();
    return {};
}

int removeAllConverted(QueueModel& model)
{
    QList<int> rows;
    for (int i = model.count() - 1; i >= 0; --i) {
        const QueueRow& r = model.row(i);
        if (r.isConverted() && !r.isPlaying())
            rows << i;
    }
    model.removeRowsAt(rows);
    return int(rows.size());
}

void setAllChecked(QueueModel& model, bool checked)
{
    model.setColumn(colChecked, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

int firstVisibleRow(double scrollerValue, int rowCount)
{
    // A NaN or infinite value must not reach the cast to int below, whose result would be
    // undefined. An ordinary value of 200 is 2.4 rows down and gives row 2.
    if (rowCount <= 0 || !std::isfinite(scrollerValue) || scrollerValue < 0)
        return 0;
    return std::min(int(scrollerValue / kRowHeight), rowCount - 1);
}

// Ten rows in a list 500 high give 11 x 83 - 500 = 413; the extra row leaves blank space under the
// last one.
int scrollerMaximum(int rowCount, int listHeight) { return std::max(0, (rowCount + 1) * kRowHeight - listHeight); }

bool confirmMetadataSelection(Dialogs& dialogs, const QueueModel& model)
{
    const int selected = model.selectedCount();
    if (selected < 1) {
        dialogs.message(Translations::_warningPleaseselectonefile());
        return false;
    }
    if (selected == 1)
        return true;
    const int answer = dialogs.ask(QStringLiteral("You selected more then one item."),
                                   QStringLiteral("Are you sure you want to edit metadata for multiple items?"),
                                   {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1, Dialogs::Caution);
    // Index 1 is Cancel in the button list above; any other answer goes ahead.
    return answer != 1;
}

} // namespace QueueList
