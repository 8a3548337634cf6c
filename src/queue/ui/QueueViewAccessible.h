#pragma once
#include <QAccessibleWidget>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

#include "queue/QueueKeys.h"

class QKeyEvent;
class QueueCursor;
class QueueModel;

// What screen readers meet of a view of the queue (the list, the cover grid): a list whose items are the queued
// rows. An item is named by its row's description and placed where the view draws the row; it is selectable,
// checkable (the row's check box) and focused while it is the view's current row and the view has the keyboard.
// While its row shows a progress bar, the item holds that bar as a progress bar with its value. The views paint
// their rows themselves, so without this a reader would find no rows at all.
class QueueViewAccessible : public QAccessibleWidget {
public:
    // What a view tells of its rows: where row i is drawn, in screen coordinates (empty when it is not on the
    // page); which row lies under a point of the screen (-1 for none); and the view's current row (-1 for none).
    struct Geometry {
        std::function<QRect(int row)> rowRect;
        std::function<int(const QPoint& at)> rowAt;
        std::function<int()> currentRow;
    };

    // name: what the view is called when it has no accessible name of its own.
    QueueViewAccessible(QWidget* view, QueueModel& model, const QString& name, Geometry geometry);
    ~QueueViewAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    const QueueModel* model() const { return m_model; }
    const Geometry& geometry() const { return m_geometry; }

private:
    QPointer<QueueModel> m_model;
    QString m_name;
    Geometry m_geometry;
    // One interface per row, kept by the row's id so a reader's handle stays on its row while rows move.
    mutable QHash<quint64, QAccessible::Id> m_rows;
};

// A view's current row and the anchor of its selection (the queue's, which every view of it shares), the keys that
// move them, and what screen readers are told of what happens in the view: the row that becomes current (a focus
// event on its item); a row selected or deselected (a state change of the item, and a selection event of the view
// naming it: SelectionRemove for a row deselected, SelectionAdd for a row selected, Selection for the row now
// selected alone), or one SelectionWithin of the view when more rows than kRowsToldOneByOne change at once, and in
// either case the view's object:selection-changed on the accessibility bus (AccessibilityBus); a
// check box ticked or cleared (a state change of the item), and a row's progress (a value change of its bar). Only
// the view that is shown speaks, and only while a reader listens.
class QueueViewAnnouncer : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowsToldOneByOne = 20;

    QueueViewAnnouncer(QWidget* view, QueueModel& model);

    // The row the keyboard is on: the row last made current in any view of the queue while it is queued, else the
    // first selected row; -1 for none.
    int currentRow() const;
    // Makes row the current row (the view calls it when a key or a click moves there).
    void setCurrentRow(int row);
    // The view took the keyboard: its current row is focused with it.
    void focusEntered();
    // Where a Shift-click extends the selection from: the row last reached by a plain or a Ctrl click or key in any
    // view of the queue, while it is queued; -1 for none. A Shift-key without one extends from the current row,
    // which anchors it.
    int anchorRow() const;
    void setAnchorRow(int row);
    // Shift and a click: the rows from the anchor to row become selected, beside those picked before the anchor
    // (QueueCursor::extendTo).
    void extendTo(int row);
    // Ctrl and a click: row selected or deselected, anchoring there (QueueCursor::pick).
    void pick(int row, bool selected);

    // The item-view keys (QueueKeys::move) in a view of shape: the selection changes as the key says and the row
    // reached becomes current. Returns the row reached, or nothing when the key is not one of them.
    std::optional<int> pressKey(const QKeyEvent& event, const QueueKeys::Shape& shape);

Q_SIGNALS:
    // Another row became current, in this view or another of the queue: the view repaints its current row's mark.
    void currentRowChanged();

private:
    struct Seen {
        bool selected = false;
        bool checked = false;
        int percent = -1;
    };
    void rowsChanged(int first, int last, const QList<int>& roles);
    void announceFocus(int row);
    void announceSelection(const QList<int>& added, const QList<int>& removed);
    void remember(int first, int last);
    void forgetAll();
    bool speaks() const;

    QWidget* m_view;
    QueueModel& m_model;
    QueueCursor& m_cursor;
    // What each row last showed, by row id: a change is told only when it changes what was seen.
    QHash<quint64, Seen> m_seen;
};
