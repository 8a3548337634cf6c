/*
 * Presents a queue view to screen readers as a list of row items, with a progress bar under a row
 * that shows progress, and reports what changes in it. Items hold a row id and look up view, model
 * and row number on each question, so their answers follow rows that move or go. The view's
 * interface makes items on demand and keeps them by id; an item owns its bar. The announcer
 * compares model changes with what it last recorded per row and sends events for the differences.
 * Keys go through it to the shared cursor, whose signal leads back to the focus event.
 */
#include "queue/ui/QueueViewAccessible.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "platform/ui/AccessibilityBus.h"
#include "queue/QueueCursor.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"

namespace {

// Declared early because the bar points to its item; the bar's methods that use the item are
// defined after the item's class.
class QueueItemAccessible;

// A row's progress bar: its value is the row's progress in percent.
class QueueProgressAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    explicit QueueProgressAccessible(const QueueItemAccessible* item) : m_item(item) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ProgressBar; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::State state() const override;
    // A bar has two base classes, and the caller gets an untyped pointer, so the cast to the value
    // interface must happen here to give the address of the right base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Not owned. The item deletes its bar in its own destructor, so the pointer holds as long as
    // the bar exists.
    const QueueItemAccessible* m_item;
};

// One queued row as an item of the view.
class QueueItemAccessible : public QAccessibleInterface {
public:
    // The id is kept instead of a row number, because a number would point to another row as soon
    // as rows are inserted, moved or removed above it.
    QueueItemAccessible(QWidget* view, quint64 id) : m_view(view), m_id(id) {}
    ~QueueItemAccessible() override
    {
        if (m_bar)
            QAccessible::deleteAccessibleInterface(m_bar);
    }

    // Looked up anew on each call; null once the view widget is gone, which makes model() null and
    // row() -1 in turn.
    QueueViewAccessible* container() const
    {
        return m_view ? dynamic_cast<QueueViewAccessible*>(QAccessible::queryAccessibleInterface(m_view.data()))
                      : nullptr;
    }
    const QueueModel* model() const
    {
        const QueueViewAccessible* c = container();
        return c ? c->model() : nullptr;
    }
    // The row's present position, or -1 when its id has left the queue or the view is gone. The
    // item's other answers rest on this check before they touch the model.
    int row() const
    {
        const QueueModel* m = model();
        return m ? m->indexOfId(m_id) : -1;
    }
    // The row's progress in percent; -1 while it shows no bar.
    int percent() const
    {
        const int r = row();
        return r < 0 ? -1 : QueueList::progressPercent(model()->row(r)[colProgress]);
    }

    bool isValid() const override { return row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return container(); }
    int childCount() const override { return percent() >= 0 ? 1 : 0; }
    // The single child is the bar, made on first request and found again by its registered id.
    // When the progress disappears the bar stays registered but reports itself invalid, and the
    // same bar is handed out if progress returns.
    QAccessibleInterface* child(int index) const override
    {
        if (index != 0 || childCount() == 0)
            return nullptr;
        if (QAccessibleInterface* known = m_bar ? QAccessible::accessibleInterface(m_bar) : nullptr)
            return known;
        auto* bar = new QueueProgressAccessible(this);
        m_bar = QAccessible::registerAccessibleInterface(bar);
        return bar;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares identity with the bar already registered; asking for an index does not create
        // one.
        return child && m_bar && child == QAccessible::accessibleInterface(m_bar) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        const int r = row();
        if (r < 0 || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        return QueueList::rowDescription(model()->row(r));
    }

    QRect rect() const override
    {
        const QueueViewAccessible* c = container();
        const int r = row();
        // An unset geometry function is tested first, since calling an empty std::function throws.
        // A missing row or function gives an empty rectangle, which state() reads as not visible.
        return c && r >= 0 && c->geometry().rowRect ? c->geometry().rowRect(r) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const int r = row();
        // A row that has left the queue reports nothing but invalid; the model must not be asked
        // for row -1 below.
        if (r < 0) {
            s.invalid = true;
            return s;
        }
        const QueueRow& queued = model()->row(r);
        s.selectable = true;
        s.multiSelectable = true;
        s.selected = queued.selected;
        s.checkable = true;
        s.checked = queued.isChecked();
        s.focusable = true;
        const QueueViewAccessible* c = container();
        // The view pointer can be used here because a row number of 0 or more was found through
        // that same view.
        s.focused = m_view->hasFocus() && c && c->geometry().currentRow && c->geometry().currentRow() == r;
        // The geometry gives an empty rectangle for a row that is not on the page, so
        // scrolled-away rows stay in the list but are marked as unseen.
        if (rect().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

private:
    QPointer<QWidget> m_view;
    quint64 m_id;
    mutable QAccessible::Id m_bar = 0;
};

// A bar is valid only while its row is queued and shows progress, so a handle a reader kept turns
// invalid when either ends.
bool QueueProgressAccessible::isValid() const { return m_item->isValid() && m_item->percent() >= 0; }
QWindow* QueueProgressAccessible::window() const { return m_item->window(); }
// The bar is created in the item's const child(), so it holds a const pointer, while Qt's
// signature asks for a non-const parent.
QAccessibleInterface* QueueProgressAccessible::parent() const { return const_cast<QueueItemAccessible*>(m_item); }
QString QueueProgressAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QStringLiteral("Progress");
    if (t == QAccessible::Value) {
        const int p = m_item->percent();
        return p < 0 ? QString() : QStringLiteral("%1 %").arg(p);
    }
    return {};
}
QRect QueueProgressAccessible::rect() const { return m_item->rect(); }
QAccessible::State QueueProgressAccessible::state() const
{
    // Takes only validity and visibility from the row. Its selected, checked and focused flags
    // belong to the item and would be wrong on a bar.
    QAccessible::State s = m_item->state();
    QAccessible::State bar;
    bar.invalid = s.invalid || m_item->percent() < 0;
    bar.invisible = s.invisible;
    bar.offscreen = s.offscreen;
    bar.readOnly = true;
    return bar;
}
// The -1 that stands for no bar becomes 0, which keeps the value inside the announced range of 0
// to 100.
QVariant QueueProgressAccessible::currentValue() const { return std::max(0, m_item->percent()); }

} // namespace

QueueViewAccessible::QueueViewAccessible(QWidget* view, QueueModel& model, const QString& name, Geometry geometry)
    : QAccessibleWidget(view, QAccessible::List), m_model(&model), m_name(name), m_geometry(std::move(geometry))
{}

// Removes the row interfaces from Qt's registry along with this one; each row's destructor takes
// its bar with it.
QueueViewAccessible::~QueueViewAccessible()
{
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

// The model is held by a guarded pointer, so the list counts as empty once the model has been
// destroyed.
int QueueViewAccessible::childCount() const { return m_model ? m_model->count() : 0; }

// Finds the row's id, then the interface registered for that id, and makes one if there is none. A
// reader therefore gets the same object for a row wherever the row now stands. An index outside
// the queue gives null.
QAccessibleInterface* QueueViewAccessible::child(int index) const
{
    if (!m_model || !m_model->isValidRow(index))
        return nullptr;
    const QueueModel& model = *m_model;
    const quint64 rowId = model.idAt(index);
    if (const auto found = m_rows.constFind(rowId); found != m_rows.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found.value()))
            return known;
    // Rows that went are forgotten from time to time, so the table stays about as large as the queue.
    if (m_rows.size() > 2 * model.count() + 64) {
        // With 10 rows queued the limit is 2 * 10 + 64 = 84, so the sweep starts at the 85th
        // remembered entry. The slack avoids a walk through the whole table on each new row.
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (model.indexOfId(it.key()) < 0) {
                QAccessible::deleteAccessibleInterface(it.value());
                // Erasing returns the next entry; the old iterator must not be advanced after
                // this.
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto* row = new QueueItemAccessible(widget(), rowId);
    m_rows.insert(rowId, QAccessible::registerAccessibleInterface(row));
    return row;
}

// The cast turns away null and interfaces of other types, and the container check turns away items
// of another view of the same queue. Both give -1, as does a row that has gone.
int QueueViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const QueueItemAccessible*>(child);
    return row && row->container() == this ? row->row() : -1;
}

QAccessibleInterface* QueueViewAccessible::childAt(int x, int y) const
{
    if (!m_geometry.rowAt)
        return nullptr;
    const int row = m_geometry.rowAt(QPoint(x, y));
    // Only the negative answer is handled here; child() turns away a number past the end.
    return row >= 0 ? child(row) : nullptr;
}

QAccessibleInterface* QueueViewAccessible::focusChild() const
{
    if (!widget()->hasFocus() || !m_geometry.currentRow)
        return nullptr;
    // A current row of -1 is no valid row, so child() answers null and no item has the focus.
    return child(m_geometry.currentRow());
}

QString QueueViewAccessible::text(QAccessible::Text t) const
{
    // A name set on the widget itself wins; the constructor's name fills in only when that is
    // empty.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return m_name;
    return QAccessibleWidget::text(t);
}

QueueViewAnnouncer::QueueViewAnnouncer(QWidget* view, QueueModel& model)
    : QObject(view), m_view(view), m_model(model), m_cursor(QueueCursor::of(model))
{
    AccessibilityBus::followReaders();
    connect(&m_cursor, &QueueCursor::currentRowChanged, this, [this](int row) {
        announceFocus(row);
        Q_EMIT currentRowChanged();
    });
    // Records the rows already queued, so that the first change is compared with their real state
    // and not with blank defaults. An empty queue gives a last row of -1 and records nothing.
    remember(0, model.count() - 1);
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { remember(first, last); });
    // Done before the removal, while the row numbers still lead to the ids that have to be
    // forgotten.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int i = first; i <= last; ++i)
            m_seen.remove(m_model.idAt(i));
    });
    // After a reset the old ids may mean nothing, so the record is built again from the rows now
    // present, without telling readers of any difference.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        forgetAll();
        remember(0, m_model.count() - 1);
    });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                rowsChanged(from.row(), to.row(), roles);
            });
}

bool QueueViewAnnouncer::speaks() const { return QAccessible::isActive() && m_view->isVisible(); }

void QueueViewAnnouncer::forgetAll() { m_seen.clear(); }

// Stores the present state without sending events. The range is clipped to the rows that exist.
void QueueViewAnnouncer::remember(int first, int last)
{
    for (int i = std::max(0, first); i <= last && m_model.isValidRow(i); ++i) {
        const QueueRow& r = m_model.row(i);
        m_seen.insert(r.id, {r.selected, r.isChecked(), QueueList::progressPercent(r[colProgress])});
    }
}

void QueueViewAnnouncer::rowsChanged(int first, int last, const QList<int>& roles)
{
    // In Qt an empty role list means that anything may have changed, so all three aspects are then
    // checked.
    const bool all = roles.isEmpty();
    const bool selection = all || roles.contains(QueueModel::SelectedRole);
    const bool check = all || roles.contains(int(QueueModel::CellRoleBase) + int(colChecked));
    const bool progress = all || roles.contains(int(QueueModel::CellRoleBase) + int(colProgress));
    if (!selection && !check && !progress)
        return;
    // Decides only whether events are sent. The record is updated in silence as well, otherwise a
    // view shown later would announce old changes as new.
    const bool speaking = speaks();
    // The flags in such an event say which states changed, not their new value. That is why
    // deselecting and unticking also pass true; the reader asks the item for the state it has now.
    const auto stateChanged = [this](int row, auto flag) {
        QAccessible::State changed;
        flag(changed);
        QAccessibleStateChangeEvent event(m_view, changed);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    };
    QList<int> added;
    QList<int> removed;
    for (int i = std::max(0, first); i <= last && m_model.isValidRow(i); ++i) {
        const QueueRow& r = m_model.row(i);
        Seen& seen = m_seen[r.id];
        if (selection && seen.selected != r.selected) {
            seen.selected = r.selected;
            (r.selected ? added : removed) << i;
            if (speaking)
                stateChanged(i, [](QAccessible::State& s) { s.selected = true; });
        }
        if (check && seen.checked != r.isChecked()) {
            seen.checked = r.isChecked();
            if (speaking)
                stateChanged(i, [](QAccessible::State& s) { s.checked = true; });
        }
        if (const int percent = QueueList::progressPercent(r[colProgress]); progress && seen.percent != percent) {
            // Going from -1 to 40 announces the bar as created, shown if visible, and then its
            // value 40. Going from 40 to 41 sends the value alone.
            const bool appears = seen.percent < 0;
            seen.percent = percent;
            // A bar that disappears sends no event, but its -1 has been recorded, so later
            // progress counts as appearing again.
            if (!speaking || percent < 0)
                continue;
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(m_view);
            QAccessibleInterface* item = view ? view->child(i) : nullptr;
            if (QAccessibleInterface* bar = item ? item->child(0) : nullptr) {
                // A bar that comes with the row's first progress joins the row, showing where its row shows.
                if (appears) {
                    QAccessibleEvent created(bar, QAccessible::ObjectCreated);
                    QAccessible::updateAccessibility(&created);
                    if (!bar->state().invisible) {
                        QAccessibleEvent shown(bar, QAccessible::ObjectShow);
                        QAccessible::updateAccessibility(&shown);
                    }
                }
                QAccessibleValueChangeEvent event(bar, percent);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    // Told once after the loop, because the choice between single events and one summary needs the
    // full number of changed rows.
    if (speaking)
        announceSelection(added, removed);
}

void QueueViewAnnouncer::announceSelection(const QList<int>& added, const QList<int>& removed)
{
    const auto tell = [this](QAccessible::Event type, int row) {
        QAccessibleEvent event(m_view, type);
        if (row >= 0)
            event.setChild(row);
        QAccessible::updateAccessibility(&event);
    };
    if (added.isEmpty() && removed.isEmpty())
        return;
    // Many rows at once (Select All, Shift+End in a long queue) are one change within the view, which the reader
    // can ask about; a handful are told row by row, each with its selected state (what the bridge passes on of
    // them).
    if (added.size() + removed.size() > kRowsToldOneByOne) {
        // The row -1 leaves the event without a child, so it concerns the view as a whole. Twenty
        // changed rows are still told singly; the 21st brings this summary.
        tell(QAccessible::SelectionWithin, -1);
    } else {
        for (const int row : removed)
            tell(QAccessible::SelectionRemove, row);
        // With row 3 selected, a plain click on row 7 sends SelectionRemove for 3 and Selection
        // for 7. A Ctrl-click on 7 leaves two rows selected, so 7 is sent as SelectionAdd.
        const bool alone = added.size() == 1 && m_model.selectedCount() == 1;
        for (const int row : added)
            tell(alone ? QAccessible::Selection : QAccessible::SelectionAdd, row);
    }
    // The view's own selection-changed, which the bridge sends for none of these: readers hear of a selection
    // of any size from it.
    AccessibilityBus::selectionChanged(QAccessible::queryAccessibleInterface(m_view));
}

int QueueViewAnnouncer::currentRow() const { return m_cursor.currentRow(); }

void QueueViewAnnouncer::setCurrentRow(int row) { m_cursor.setCurrentRow(row); }

void QueueViewAnnouncer::announceFocus(int row)
{
    if (!speaks() || !m_view->hasFocus() || !m_model.isValidRow(row))
        return;
    QAccessibleEvent event(m_view, QAccessible::Focus);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

// The current row is read when the queued call runs, not now, and announceFocus() checks focus and
// visibility again then. The call is dropped if this object is destroyed first.
void QueueViewAnnouncer::focusEntered()
{
    // After the view's own focus event, which Qt sends once the focus-in has been handled: the reader ends on the
    // row, not on the view.
    QMetaObject::invokeMethod(
        this, [this] { announceFocus(currentRow()); }, Qt::QueuedConnection);
}

int QueueViewAnnouncer::anchorRow() const { return m_cursor.anchorRow(); }

void QueueViewAnnouncer::setAnchorRow(int row) { m_cursor.setAnchorRow(row); }

void QueueViewAnnouncer::extendTo(int row) { m_cursor.extendTo(row); }

void QueueViewAnnouncer::pick(int row, bool selected) { m_cursor.pick(row, selected); }

std::optional<int> QueueViewAnnouncer::pressKey(const QKeyEvent& event, const QueueKeys::Shape& shape)
{
    // Read before the selection changes: without a row made current, currentRow() falls back to
    // the first selected row, which the cases below may alter.
    const int current = currentRow();
    const std::optional<QueueKeys::Move> move = QueueKeys::move(event.key(), event.modifiers(), current, shape);
    if (!move)
        return std::nullopt;
    const int row = move->row;
    switch (move->selecting) {
    case QueueKeys::Selecting::Only:
        m_model.selectOnly(row);
        setAnchorRow(row);
        break;
    // With no anchor, current row 4 and a key that leads to row 5, the anchor becomes 4 and the
    // selection extends to 5.
    case QueueKeys::Selecting::Extend:
        // Without an anchor the selection extends from the row the key leaves (the row reached, when there is
        // none), which anchors it from then on.
        if (anchorRow() < 0)
            setAnchorRow(current >= 0 ? current : row);
        m_cursor.extendTo(row);
        break;
    case QueueKeys::Selecting::Keep:
        // The next Shift move extends from where Ctrl left the keyboard.
        setAnchorRow(row);
        break;
    case QueueKeys::Selecting::Toggle:
        m_cursor.pick(row, !m_model.isSelected(row));
        break;
    }
    // Comes after the selection work, so the row's selected state is already settled when the
    // cursor's signal announces the focus.
    setCurrentRow(row);
    return row;
}
