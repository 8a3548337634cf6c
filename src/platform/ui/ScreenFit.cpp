#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace ScreenFit {

namespace {
QMargins marginsOf(const QWidget* shown)
{
    const QRect frame = shown->frameGeometry();
    const QRect inner = shown->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}
} // namespace

QScreen* screenOf(const QWidget* window)
{
    if (!window)
        return QGuiApplication::primaryScreen();
    if (const QWindow* handle = window->windowHandle(); handle && handle->screen())
        return handle->screen();
    if (const QWidget* parent = window->parentWidget())
        return screenOf(parent->window());
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

QMargins frameOf(const QWidget* window)
{
    if (window && window->isVisible())
        return marginsOf(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->isWindow() && other->windowType() != Qt::Popup
            && other->windowType() != Qt::ToolTip && !marginsOf(other).isNull())
            return marginsOf(other);
    return {};
}

QRect room(const QWidget* window)
{
    QScreen* screen = screenOf(window);
    if (!screen)
        return {};
    return screen->availableGeometry().marginsRemoved(frameOf(window));
}

void moveWithin(QWidget* window)
{
    QScreen* screen = screenOf(window);
    if (!window || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    // A window's place is its frame's (pos()); its size is its own area's.
    QRect outer(window->pos(), window->size().grownBy(frame));
    // The right and bottom edges in first, then the left and top: a window larger than the area keeps its
    // top-left corner (its title bar) on the screen.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    if (outer.topLeft() != window->pos())
        window->move(outer.topLeft());
}

void nameScrollBars(QAbstractScrollArea* area)
{
    area->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll Window Vertically"));
    area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Scroll Window Horizontally"));
}

} // namespace ScreenFit

FittingScrollArea::FittingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The area itself takes no keyboard focus; the controls in it do, and it scrolls to them.
    setFocusPolicy(Qt::NoFocus);
    setWidget(content);
    content->installEventFilter(this);
    ScreenFit::nameScrollBars(this);
}

void FittingScrollArea::setRoom(const QSize& room)
{
    if (room == m_room)
        return;
    m_room = room;
    updateGeometry();
}

QSize FittingScrollArea::sizeHint() const
{
    const QSize whole = widget() ? widget()->size() : QSize();
    if (!m_room.isValid())
        return whole;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A scroll bar on one side takes room from the other.
    bool vertical = false;
    bool horizontal = false;
    for (int pass = 0; pass < 3; ++pass) {
        const int w = std::min(m_room.width(), whole.width() + (vertical ? bar : 0));
        const int h = std::min(m_room.height(), whole.height() + (horizontal ? bar : 0));
        vertical = h - (horizontal ? bar : 0) < whole.height();
        horizontal = w - (vertical ? bar : 0) < whole.width();
    }
    return {std::min(m_room.width(), whole.width() + (vertical ? bar : 0)),
            std::min(m_room.height(), whole.height() + (horizontal ? bar : 0))};
}

QSize FittingScrollArea::minimumSizeHint() const { return sizeHint(); }

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The content changed its size (a page switch): the window follows.
    if (watched == widget() && event->type() == QEvent::Resize)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
