/*
 * Presents the queue list to screen readers as a list with one child interface per row. The child
 * method makes a row's interface when it is first asked for and registers it with Qt; m_rows then
 * maps the row's id to the registered one. A row interface holds just the list and that id and
 * looks up its index on each call, so its text, place and state follow the model.
 */
#include "mainwindow/ui/ListboxAccessible.h"

#include <QWindow>

#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/ListboxCanvas.h"

namespace {

// One queued row as a list item.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(ListboxCanvas* list, quint64 id) : m_list(list), m_id(id) {}

    quint64 id() const { return m_id; }
    // Gives -1 once the list or the row has gone; isValid, text, rect and state all go by this.
    int row() const { return m_list ? m_list->model().indexOfId(m_id) : -1; }

    bool isValid() const override { return row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        const int r = row();
        if (r < 0 || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        return QueueList::rowDescription(m_list->model().row(r));
    }

    QRect rect() const override
    {
        const int r = row();
        if (r < 0)
            return {};
        QWidget* viewport = m_list->viewport();
        // With row 10 first on the page, row 12 starts two row heights below the viewport's top. A
        // row off the page gives an empty rectangle, which state reports as invisible and
        // offscreen.
        const QRect inView(0, (r - m_list->firstVisibleRow()) * QueueList::kRowHeight, viewport->width(),
                           QueueList::kRowHeight);
        if (!inView.intersects(viewport->rect()))
            return {};
        return QRect(viewport->mapToGlobal(inView.topLeft()), inView.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const int r = row();
        if (r < 0) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.multiSelectable = true;
        s.selected = m_list->model().isSelected(r);
        if (rect().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

private:
    QPointer<ListboxCanvas> m_list;
    quint64 m_id;
};

QAccessibleInterface* listFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("ListboxCanvas"))
        if (auto* list = qobject_cast<ListboxCanvas*>(object))
            return new ListboxAccessible(list);
    // Null leaves the object to the other factories Qt knows.
    return nullptr;
}

} // namespace

ListboxAccessible::ListboxAccessible(ListboxCanvas* list) : QAccessibleWidget(list, QAccessible::List) {}

ListboxAccessible::~ListboxAccessible()
{
    // Registering handed the rows to Qt's cache, so they are removed there by their ids rather
    // than with delete.
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void ListboxAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ListboxCanvas* ListboxAccessible::list() const { return static_cast<ListboxCanvas*>(widget()); }

int ListboxAccessible::childCount() const { return list()->model().count(); }

QAccessibleInterface* ListboxAccessible::child(int index) const
{
    const QueueModel& model = list()->model();
    if (!model.isValidRow(index))
        return nullptr;
    const quint64 rowId = model.idAt(index);
    // The stored id may no longer lead to an interface; then a new one is made below and its id
    // replaces the old one.
    if (const auto found = m_rows.constFind(rowId); found != m_rows.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found.value()))
            return known;
    // Rows that went are forgotten from time to time, so the table stays about as large as the queue.
    if (m_rows.size() > 2 * model.count() + 64) {
        // With 100 rows queued, the sweep starts at more than 264 entries. Since erase returns the
        // next position, only a kept entry steps on by itself.
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (model.indexOfId(it.key()) < 0) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto* row = new RowAccessible(list(), rowId);
    m_rows.insert(rowId, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListboxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const RowAccessible*>(child);
    // An interface that is not one of these rows gives -1, as does a row that has left the queue.
    return row ? row->row() : -1;
}

QAccessibleInterface* ListboxAccessible::childAt(int x, int y) const
{
    const QPoint inView = list()->viewport()->mapFromGlobal(QPoint(x, y));
    // rowAt looks at the height alone, so a point beside the list has to be turned away here or it
    // would name a row.
    if (!list()->viewport()->rect().contains(inView))
        return nullptr;
    const int row = list()->rowAt(inView.y());
    return row >= 0 ? child(row) : nullptr;
}

QString ListboxAccessible::text(QAccessible::Text t) const
{
    // An unnamed list would be announced without a name; one set on the widget wins.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return QStringLiteral("Queue");
    return QAccessibleWidget::text(t);
}
