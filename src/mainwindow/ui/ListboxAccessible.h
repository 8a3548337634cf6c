#pragma once
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class ListboxCanvas;

// What screen readers see of the queue list: a list whose items are the queued rows, each named by the row's
// description (file name, tags, codec route, state) and placed where the row is drawn. The list paints its rows
// itself, so without this a reader would find no rows at all.
class ListboxAccessible : public QAccessibleWidget {
public:
    explicit ListboxAccessible(ListboxCanvas* list);
    ~ListboxAccessible() override;

    // Makes Qt ask this class for every ListboxCanvas; called by the list's constructor (once is enough).
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

    ListboxCanvas* list() const;

private:
    // One interface per row, kept by the row's id so a reader's handle stays on its row while rows move.
    mutable QHash<quint64, QAccessible::Id> m_rows;
};
