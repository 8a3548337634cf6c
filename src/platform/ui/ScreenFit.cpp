#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace ScreenFit {

namespace {
// The frame around a shown window as the window system reports it; none while that report cannot be right. The
// window system may measure the frame while the window manager is still putting the window into it, and the frame
// it has just made, not yet grown around the window, gives sides of less than nothing (a frame of 0 x 0). It keeps
// that measure until the window is next moved or resized, so it is no frame to fit by: the window's frame is then
// taken as unknown.
QMargins marginsOf(const QWidget* shown)
{
    const QRect frame = shown->frameGeometry();
    const QRect inner = shown->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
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

namespace {
// The frame as the window system reports it, or none.
QMargins reportedFrameOf(const QWidget* window)
{
    // A window shown but not yet framed by the window manager will get the frame the others have.
    if (window && window->isVisible() && !marginsOf(window).isNull())
        return marginsOf(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->isWindow() && other->windowType() != Qt::Popup
            && other->windowType() != Qt::ToolTip && !marginsOf(other).isNull())
            return marginsOf(other);
    return {};
}
} // namespace

QMargins frameOf(const QWidget* window)
{
    const QMargins frame = reportedFrameOf(window);
    // At a scale that is not a whole number a frame's sides, and the window's own edges, are rounded to points:
    // each may lie up to a point further out on the screen than it says. A point more on each side keeps the
    // whole frame within the area.
    const QScreen* screen = screenOf(window);
    const qreal ratio = window ? window->devicePixelRatioF() : (screen ? screen->devicePixelRatio() : 1.0);
    if (!frame.isNull() && !qFuzzyCompare(ratio, std::round(ratio)))
        return frame + QMargins(1, 1, 1, 1);
    return frame;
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

void fitWithin(QWidget* window)
{
    if (!window)
        return;
    const QRect inside = room(window);
    if (!inside.isEmpty()) {
        const QSize fitted = window->size().boundedTo(inside.size()).expandedTo(window->minimumSize());
        if (fitted != window->size())
            window->resize(fitted);
    }
    moveWithin(window);
}

namespace {

// Watches a window for the moments it must be fitted to its screen again: its first showing, the window manager
// framing it (or framing it anew), and a change of its screen or of that screen's available area.
class FitWatcher : public QObject {
public:
    FitWatcher(QWidget* window, std::function<void()> fit) : QObject(window), m_window(window), m_fit(std::move(fit))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            watchScreen();
            m_frame = marginsOf(m_window);
            fitSoon();
            break;
        case QEvent::Hide:
            // A window shown again is framed anew.
            m_frame = {};
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (!m_window->isVisible())
                break;
            if (marginsOf(m_window) != m_frame) {
                m_frame = marginsOf(m_window);
                fitSoon();
            } else if (m_sinceFit.isValid() && m_sinceFit.elapsed() < kSettleMs && !withinArea()) {
                // The window manager carried out a request made before it framed the window.
                fitSoon();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fitSoon()
    {
        // After the event that told of the change has been handled, so the window's geometry is its new one.
        QTimer::singleShot(0, this, [this] {
            if (!m_window->isVisible())
                return;
            m_fit();
            m_sinceFit.start();
        });
    }

    bool withinArea() const
    {
        const QScreen* screen = screenOf(m_window);
        return !screen || screen->availableGeometry().contains(m_window->geometry().marginsAdded(frameOf(m_window)));
    }

    // How long after a fit the window manager may still move or resize the window as asked before.
    static constexpr qint64 kSettleMs = 1000;
    QElapsedTimer m_sinceFit;

    void watchScreen()
    {
        QWindow* handle = m_window->windowHandle();
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            followScreen(screen);
            fitSoon();
        });
        followScreen(handle->screen());
    }

    void followScreen(QScreen* screen)
    {
        disconnect(m_screenArea);
        if (screen)
            m_screenArea = connect(screen, &QScreen::availableGeometryChanged, this, [this] { fitSoon(); });
    }

    QWidget* m_window;
    std::function<void()> m_fit;
    QMargins m_frame;
    QPointer<QWindow> m_handle;
    QMetaObject::Connection m_screenArea;
};

} // namespace

void keepWithin(QWidget* window, std::function<void()> fit)
{
    if (!window)
        return;
    if (!fit)
        fit = [window] { fitWithin(window); };
    new FitWatcher(window, std::move(fit));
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
