#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <deque>
#include <vector>

#include "queue/QueueRow.h"

// The queue: one QueueRow per queued source. The list and the cover grid are two views of it and share its
// selection. Rows are added at the end and removed by index or by selection; every other store of a row
// (source path, display cover, full cover, grid item) is a field of the row, so they stay in step.
class QueueModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        RowIdRole = Qt::UserRole + 1,
        SelectedRole,
        CellRoleBase = Qt::UserRole + 100, // CellRoleBase + column gives that cell's text
    };

    explicit QueueModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    bool isValidRow(int i) const { return i >= 0 && i < count(); }
    const QueueRow& row(int i) const { return m_rows.at(size_t(i)); }
    // Edits a row in place and announces the change.
    template <typename F>
    void updateRow(int i, F&& edit)
    {
        if (!isValidRow(i))
            return;
        edit(m_rows[size_t(i)]);
        announceRowChanged(i);
    }

    // Stable identity of rows: a row keeps its id while others are removed around it.
    int indexOfId(quint64 id) const;
    quint64 idAt(int i) const { return isValidRow(i) ? m_rows[size_t(i)].id : 0; }

    QString cell(int i, int col) const;
    // Writes one cell; an index outside the queue is ignored.
    void setCell(int i, int col, const QString& value);
    void setCellById(quint64 id, int col, const QString& value) { setCell(indexOfId(id), col, value); }
    // Writes one column of every row.
    void setColumn(int col, const QString& value);

    // Adds a row at the end and returns its id.
    quint64 appendRow(QueueRow row);
    // Adds rows at the end, in their order, announced as one insert.
    void appendRows(std::deque<QueueRow> rows);
    // Removes row i from every store; an index outside the queue does nothing. A temporary cover file that no
    // remaining row shows is deleted with its last row.
    bool removeRowAt(int i);
    // Removes the given rows (any order, duplicates ignored).
    void removeRowsAt(QList<int> rows);
    // Removes every selected row; returns how many were removed.
    int removeSelected();
    void clear();

    // The selection (one for the list and the grid).
    bool isSelected(int i) const { return isValidRow(i) && m_rows[size_t(i)].selected; }
    void setSelected(int i, bool selected);
    void selectAll();
    void clearSelection();
    void selectOnly(int i);
    // Selects rows first ... last (either order, clamped to the queue) and the rows whose ids are kept, and
    // deselects every other row, as one change.
    void selectRange(int first, int last, const QSet<quint64>& kept = {});
    QList<int> selectedRows() const;
    int selectedCount() const;

    // The per-row stores, by their familiar names.
    QString batchPath(int i) const { return isValidRow(i) ? m_rows[size_t(i)].sourcePath : QString(); }
    QImage ThumbNailCache(int i) const { return isValidRow(i) ? m_rows[size_t(i)].thumbnail : QImage(); }
    void setThumbNailCache(int i, const QImage& picture);
    QString CoverArtCache(int i) const { return isValidRow(i) ? m_rows[size_t(i)].coverArtFile : QString(); }
    const PhotoThumbnail* gridItem(int i) const { return isValidRow(i) ? &m_rows[size_t(i)].gridItem : nullptr; }

    // True when any row is an audio CD track.
    bool hasCdTrack() const;

Q_SIGNALS:
    void selectionChanged();

private:
    void announceRowChanged(int i);
    // Deletes the temporary cover files among these that no row shows any more.
    void releaseCovers(QSet<QString> covers);

    // A deque: adding rows never moves the rows already there (a large intake adds thousands).
    std::deque<QueueRow> m_rows;
    quint64 m_nextId = 1;
};
