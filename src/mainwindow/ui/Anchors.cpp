/*
 * Stores each control's geometry and its distances to the container's four edges, and rebuilds the
 * geometry from them when the container is resized. An event filter on both control and container
 * drives this; m_applying marks the class's own moves, so that only moves by other code are
 * recorded anew.
 */
#include "mainwindow/ui/Anchors.h"

#include <QEvent>
#include <QWidget>

Anchors::Anchors(QObject* parent) : QObject(parent) {}

void Anchors::place(QWidget* w, const QRect& rect, Locks locks, const QSize& outer)
{
    if (!w || !w->parentWidget())
        return;
    m_applying = true;
    w->setGeometry(rect);
    m_applying = false;
    Entry& e = m_entries[w];
    e.widget = w;
    e.locks = locks;
    capture(e, outer);
    // Qt does not add a filter twice, so several controls in one container still give one call per
    // event.
    w->installEventFilter(this);
    w->parentWidget()->installEventFilter(this);
}

void Anchors::rebase(QWidget* w)
{
    auto it = m_entries.find(w);
    if (it != m_entries.end() && it->widget && w->parentWidget())
        capture(*it, w->parentWidget()->size());
}

void Anchors::capture(Entry& e, const QSize& outer)
{
    const QRect g = e.widget->geometry();
    e.left = g.x();
    e.top = g.y();
    e.width = g.width();
    e.height = g.height();
    e.right = outer.width() - (g.x() + g.width());
    e.bottom = outer.height() - (g.y() + g.height());
}

void Anchors::layoutChildrenOf(QWidget* container)
{
    const QSize outer = container->size();
    m_applying = true;
    for (Entry& e : m_entries) {
        if (!e.widget || e.widget->parentWidget() != container)
            continue;
        int x = e.left, y = e.top, w = e.width, h = e.height;
        const bool l = e.locks & Left, r = e.locks & Right, t = e.locks & Top, b = e.locks & Bottom;
        // A control at x 10, 100 wide in a container of 400, has right 290. At 500 it becomes 200
        // wide with both locks, or moves to x 110 with Right alone.
        if (l && r)
            w = outer.width() - e.left - e.right;
        else if (r)
            x = outer.width() - e.right - e.width;
        if (t && b)
            h = outer.height() - e.top - e.bottom;
        else if (b)
            y = outer.height() - e.bottom - e.height;
        // A container too small for the margins gives size 0; the stored distances stay, so the
        // control grows back later.
        e.widget->setGeometry(x, y, qMax(0, w), qMax(0, h));
    }
    m_applying = false;
}

bool Anchors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && event->type() == QEvent::Resize)
            layoutChildrenOf(w);
        if (w && !m_applying) {
            auto it = m_entries.find(w);
            // A control moved by other code keeps its new place relative to its container's current size.
            if (it != m_entries.end() && it->widget && w->parentWidget())
                capture(*it, w->parentWidget()->size());
        }
    }
    return QObject::eventFilter(watched, event);
}
