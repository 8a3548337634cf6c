#include "queue/QueueCursor.h"

#include "queue/QueueModel.h"

QueueCursor::QueueCursor(QueueModel& model) : QObject(&model), m_model(model) {}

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
    Q_EMIT currentRowChanged(row);
}

int QueueCursor::anchorRow() const { return m_model.indexOfId(m_anchorId); }

void QueueCursor::setAnchorRow(int row) { m_anchorId = m_model.idAt(row); }
