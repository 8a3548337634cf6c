/*
 * Holds the queued rows and brackets each insert, removal and reset with the Qt begin and end
 * calls, so attached views stay in step with m_rows. Edits in place and selection changes go out
 * as dataChanged, and a changed selection also as selectionChanged, once the rows are in their
 * final state. Indices shift when rows go, so lasting references use the ids handed out on append.
 * Removing rows also passes their cover files to TemporaryCovers when no remaining row names them.
 */
#include "queue/QueueModel.h"

#include <QSet>
#include <algorithm>

#include "queue/TemporaryCovers.h"

QueueModel::QueueModel(QObject* parent) : QAbstractListModel(parent) {}

int QueueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant QueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !isValidRow(index.row()) || index.column() != 0)
        return {};
    const QueueRow& r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r[colFileName];
    case RowIdRole:
        return r.id;
    case SelectedRole:
        return r.selected;
    default:
        break;
    }
    // A cell is asked for as CellRoleBase plus its column, so CellRoleBase + 2 gives the file
    // name; a role outside the table gives an empty value.
    const int col = role - CellRoleBase;
    if (col >= 0 && col < kQueueColumnCount)
        return r[col];
    return {};
}

QHash<int, QByteArray> QueueModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RowIdRole, "rowId");
    names.insert(SelectedRole, "selected");
    return names;
}

int QueueModel::indexOfId(quint64 id) const
{
    // Ids start at 1, and idAt() answers 0 for an index outside the queue, so 0 must find nothing.
    if (id == 0)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return int(i);
    }
    return -1;
}

QString QueueModel::cell(int i, int col) const
{
    if (!isValidRow(i) || col < 0 || col >= kQueueColumnCount)
        return {};
    return m_rows[size_t(i)][col];
}

void QueueModel::setCell(int i, int col, const QString& value)
{
    if (!isValidRow(i) || col < 0 || col >= kQueueColumnCount)
        return;
    QString& c = m_rows[size_t(i)][col];
    if (c == value)
        return;
    c = value;
    const QModelIndex idx = index(i);
    Q_EMIT dataChanged(idx, idx, {CellRoleBase + col});
}

void QueueModel::setColumn(int col, const QString& value)
{
    if (m_rows.empty() || col < 0 || col >= kQueueColumnCount)
        return;
    for (QueueRow& r : m_rows)
        r[col] = value;
    Q_EMIT dataChanged(index(0), index(count() - 1), {CellRoleBase + col});
}

quint64 QueueModel::appendRow(QueueRow row)
{
    // Whatever id the caller's row carries is replaced, which keeps ids unique in the queue.
    row.id = m_nextId++;
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
    return m_rows.back().id;
}

void QueueModel::appendRows(std::deque<QueueRow> rows)
{
    if (rows.empty())
        return;
    const int at = count();
    // The last index is inclusive: two rows added to three are announced as 3 to 4. An empty list
    // would put the last index before the first, hence the return above.
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    for (QueueRow& r : rows) {
        r.id = m_nextId++;
        m_rows.push_back(std::move(r));
    }
    endInsertRows();
}

bool QueueModel::removeRowAt(int i)
{
    if (!isValidRow(i))
        return false;
    removeRowsAt({i});
    return true;
}

void QueueModel::removeRowsAt(QList<int> rows)
{
    // Sorting and dropping duplicates and invalid indices lets the loop below find runs: {7, 2, 3,
    // 3, 99} in a queue of ten becomes {2, 3, 7}, removed as 7 and then as 2 to 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int i) { return !isValidRow(i); }), rows.end());
    bool selectionTouched = false;
    QSet<QString> covers;
    // From the last run of neighbouring rows to the first, so the earlier indices stay valid.
    for (qsizetype end = rows.size(); end > 0;) {
        qsizetype first = end - 1;
        while (first > 0 && rows[first - 1] == rows[first] - 1)
            --first;
        const int from = rows[first], to = rows[end - 1];
        for (int i = from; i <= to; ++i) {
            selectionTouched |= m_rows[size_t(i)].selected;
            if (!m_rows[size_t(i)].coverArtFile.isEmpty())
                covers.insert(m_rows[size_t(i)].coverArtFile);
        }
        beginRemoveRows(QModelIndex(), from, to);
        m_rows.erase(m_rows.begin() + from, m_rows.begin() + to + 1);
        endRemoveRows();
        end = first;
    }
    // Has to follow the removals, since releaseCovers() spares each path that a row in m_rows
    // still carries.
    releaseCovers(covers);
    if (selectionTouched)
        Q_EMIT selectionChanged();
}

void QueueModel::releaseCovers(QSet<QString> covers)
{
    // A cover file shared by the tracks of one image stays while any of them is queued.
    for (const QueueRow& r : m_rows) {
        if (covers.isEmpty())
            return;
        covers.remove(r.coverArtFile);
    }
    for (const QString& path : std::as_const(covers))
        TemporaryCovers::release(path);
}

int QueueModel::removeSelected()
{
    const QList<int> sel = selectedRows();
    removeRowsAt(sel);
    return int(sel.size());
}

void QueueModel::clear()
{
    if (m_rows.empty())
        return;
    // The paths are copied out first, because clearing destroys the rows; with m_rows empty
    // afterwards, releaseCovers() spares none of them.
    QSet<QString> covers;
    for (const QueueRow& r : m_rows) {
        if (!r.coverArtFile.isEmpty())
            covers.insert(r.coverArtFile);
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
    releaseCovers(covers);
    Q_EMIT selectionChanged();
}

void QueueModel::setSelected(int i, bool selected)
{
    if (!isValidRow(i) || m_rows[size_t(i)].selected == selected)
        return;
    m_rows[size_t(i)].selected = selected;
    const QModelIndex idx = index(i);
    Q_EMIT dataChanged(idx, idx, {SelectedRole});
    Q_EMIT selectionChanged();
}

void QueueModel::selectAll()
{
    bool changed = false;
    for (QueueRow& r : m_rows) {
        // Noted before the overwrite. A true value also proves there is at least one row, so
        // index(0) below exists.
        changed |= !r.selected;
        r.selected = true;
    }
    if (changed) {
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
        Q_EMIT selectionChanged();
    }
}

void QueueModel::clearSelection()
{
    bool changed = false;
    for (QueueRow& r : m_rows) {
        changed |= r.selected;
        r.selected = false;
    }
    if (changed) {
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
        Q_EMIT selectionChanged();
    }
}

// An index outside the queue matches no row and so clears the selection.
void QueueModel::selectOnly(int i) { selectRange(i, i); }

void QueueModel::selectRange(int first, int last, const QSet<quint64>& kept)
{
    if (first > last)
        std::swap(first, last);
    bool changed = false;
    for (size_t k = 0; k < m_rows.size(); ++k) {
        // The range is only compared with each index, so bounds outside the queue do no harm: 3 to
        // 99 in a queue of five takes rows 3 and 4.
        const bool want = (int(k) >= first && int(k) <= last) || kept.contains(m_rows[k].id);
        changed |= m_rows[k].selected != want;
        m_rows[k].selected = want;
    }
    if (changed) {
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
        Q_EMIT selectionChanged();
    }
}

QList<int> QueueModel::selectedRows() const
{
    QList<int> out;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].selected)
            out << int(i);
    }
    return out;
}

int QueueModel::selectedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const QueueRow& r) { return r.selected; }));
}

void QueueModel::setThumbNailCache(int i, const QImage& picture)
{
    // Both pictures change in one edit, so the row's cover and its grid item's stay the same and
    // views get one signal.
    updateRow(i, [&](QueueRow& r) {
        r.thumbnail = picture;
        r.gridItem.cover = picture;
    });
}

bool QueueModel::hasCdTrack() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const QueueRow& r) { return r.isCdTrack(); });
}

void QueueModel::announceRowChanged(int i)
{
    // Without a role list dataChanged tells views that any role may have changed, which fits
    // updateRow(), whose edit may touch any field. The index must be valid, which updateRow()
    // checks.
    const QModelIndex idx = index(i);
    Q_EMIT dataChanged(idx, idx);
}
