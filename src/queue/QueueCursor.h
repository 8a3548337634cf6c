#pragma once
#include <QObject>
#include <QSet>

class QueueModel;

// Where the keyboard is in the queue, one place for all its views (the list, the cover grid), as the selection is
// one: the current row and the anchor a Shift-click or a Shift-key extends the selection from. Each is held by its
// row's id, so it stays on its row while other rows come and go. When its own row goes, the current row moves to
// the row that takes its place (the one after it, else the one before), while the anchor goes with its row.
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

    // Ctrl and a click or Space: row is selected or deselected, the rest of the selection staying, and row anchors.
    // The rows selected before stay beside the next extension.
    void pick(int row, bool selected);
    // Shift and a key or a click: the rows from the anchor to row become selected beside the rows the selection
    // held before the last Ctrl pick (none after a plain click or key, or Select All), as Qt's own item views
    // extend. Every other row is deselected. Without an anchor, row anchors.
    void extendTo(int row);

Q_SIGNALS:
    // Another row was made current (row: the one now current, -1 for none).
    void currentRowChanged(int row);

private:
    explicit QueueCursor(QueueModel& model);
    void rowsGoing(int first, int last);
    void rowsGone(int first);

    QueueModel& m_model;
    quint64 m_currentId = 0;
    quint64 m_anchorId = 0;
    // While rows go: whether the current row is among them.
    bool m_currentGoes = false;
    // The rows an extension keeps beside its range: the selection as it stood before the last Ctrl pick, emptied
    // by any other change of the selection but an extension.
    QSet<quint64> m_kept;
    bool m_extending = false;
};
