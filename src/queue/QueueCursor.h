#pragma once
#include <QObject>

class QueueModel;

// Where the keyboard is in the queue, one place for all its views (the list, the cover grid), as the selection is
// one: the current row and the anchor a Shift-click or a Shift-key extends the selection from. Each is held by its
// row's id, so it stays on its row while rows come and go, and is gone with the row.
class QueueCursor : public QObject {
    Q_OBJECT
public:
    // The cursor of model's views: one per model, made on first use and owned by the model.
    static QueueCursor& of(QueueModel& model);

    // The row last made current while it is queued, else the first selected row; -1 for none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The row last anchored while it is queued; -1 for none.
    int anchorRow() const;
    void setAnchorRow(int row);

Q_SIGNALS:
    // Another row was made current (row: the one now current).
    void currentRowChanged(int row);

private:
    explicit QueueCursor(QueueModel& model);

    QueueModel& m_model;
    quint64 m_currentId = 0;
    quint64 m_anchorId = 0;
};
