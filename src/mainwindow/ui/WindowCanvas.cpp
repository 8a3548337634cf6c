/*
 * Turns Qt's paint, key and mouse events into calls of handlers that the owner sets, any of which
 * may be missing. Painting goes from the backdrop through the paint handler to the focus frame, so
 * the frame stays on top. A press decides, through m_pressAccepted, whether the release that
 * follows is reported.
 */
#include "mainwindow/ui/WindowCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

WindowCanvas::WindowCanvas(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

void WindowCanvas::setBackdrop(const QImage& picture)
{
    m_backdrop = picture;
    update();
}

void WindowCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_backdrop.isNull())
        p.drawImage(QPoint(0, 0), m_backdrop);
    if (paintHandler)
        paintHandler(p);
    // A canvas that has the keyboard shows it.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void WindowCanvas::keyPressEvent(QKeyEvent* event)
{
    if (keyDownHandler && keyDownHandler(event))
        return;
    // A key that no handler used goes to the base class, which ignores it, so that the parent
    // widget can have it.
    QWidget::keyPressEvent(event);
}

void WindowCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void WindowCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void WindowCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_pressAccepted = mouseDownHandler && mouseDownHandler(at.x(), at.y());
    // With a handler set the press stops here even if the handler refused it; without one it
    // passes on to the parent.
    event->setAccepted(m_pressAccepted || mouseDownHandler != nullptr);
}

void WindowCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_pressAccepted && mouseUpHandler)
        mouseUpHandler(at.x(), at.y());
    // Cleared after each release, so an accepted press is answered by one release at most.
    m_pressAccepted = false;
}
