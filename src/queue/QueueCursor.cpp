#include "queue/QueueCursor.h"

#include "queue/QueueModel.h"

QueueCursor::QueueCursor(QueueModel& model) : QObject(&model), m_model(model)
{
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsGoing(first, last); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int) { rowsGone(first); });
    // A selection changed by anything but an extension or a pick keeps nothing beside the next extension.
    connect(&model, &QueueModel::selectionChanged, this, [this] {
        if (!m_extending)
            m_kept.clear();
    });
}

QueueCursor& QueueCursor::of(QueueModel& model)
{
    if (auto* cursor = model.findChild<QueueCursor*>(QString(), Qt::FindDirectChildrenOnly))
        return *cursor;
    return *new QueueCursor(model);
}

int QueueCursor::currentRow() const
{
    const int row = m_model.indexOfId(m_currentId);
    if (row >= 0)
        return row;
    const QList<int> selected = m_model.selectedRows();
    return selected.isEmpty() ? -1 : selected.first();
}

void QueueCursor::setCurrentRow(int row)
{
    const quint64 id = m_model.idAt(row);
    if (id == m_currentId)
        return;
    m_currentId = id;
    Q_EMIT currentRowChanged(id ? row : -1);
}

int QueueCursor::anchorRow() const { return m_model.indexOfId(m_anchorId); }

void QueueCursor::setAnchorRow(int row) { m_anchorId = m_model.idAt(row); }

void QueueCursor::extendTo(int row)
{
    int anchor = anchorRow();
    if (anchor < 0) {
        anchor = row;
        setAnchorRow(row);
    }
    m_extending = true;
    m_model.selectRange(anchor, row, m_kept);
    m_extending = false;
}

void QueueCursor::pick(int row, bool selected)
{
    QSet<quint64> before;
    for (const int r : m_model.selectedRows())
        before.insert(m_model.idAt(r));
    m_extending = true;
    m_model.setSelected(row, selected);
    m_extending = false;
    m_kept = before;
    setAnchorRow(row);
}

void QueueCursor::rowsGoing(int first, int last)
{
    // The row the keyboard is on, also when it is so only as the first selected row. The anchor goes with its row:
    // a Shift-click then anchors anew.
    const int current = currentRow();
    m_currentGoes = current >= first && current <= last;
}

void QueueCursor::rowsGone(int first)
{
    // The row that now stands where the removed ones began took their place; after the last row, the one before.
    const int heir = std::min(first, m_model.count() - 1);
    if (std::exchange(m_currentGoes, false)) {
        m_currentId = 0;
        setCurrentRow(heir);
        if (heir < 0)
            Q_EMIT currentRowChanged(-1);
    }
}
