/*
 * Sorts Qt's mouse events into press, drag, release and hover hooks for a subclass, and paints the
 * band on top of the subclass's drawing. The answer of onMouseDown sets the mode for the whole
 * press: claimed, moves go to onMouseDrag; unclaimed, they stretch the band, which HandleSelection
 * passes to onSelectionChanged. m_pressed and mSelecting carry that mode from one event to the
 * next.
 */
#include "grid/ui/FGThumbnailCanvasSuper.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

FGThumbnailCanvasSuper::FGThumbnailCanvasSuper(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent and onPaint have to cover
    // the whole widget themselves.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FGThumbnailCanvasSuper::Update(bool) { update(); }

bool FGThumbnailCanvasSuper::onMouseDown(int, int, QMouseEvent*) { return false; }
void FGThumbnailCanvasSuper::onMouseDrag(int, int) {}
void FGThumbnailCanvasSuper::onMouseUp(int, int) {}
void FGThumbnailCanvasSuper::onMouseMove(int, int) {}
void FGThumbnailCanvasSuper::onPaint(QPainter&, bool) {}
void FGThumbnailCanvasSuper::onSelectionChanged(const BoundsRectangle&) {}

void FGThumbnailCanvasSuper::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    const int y = int(event->position().y());
    m_pressed = true;
    // The old band's size goes first, so a click without a move ends with an empty band.
    m_selectionRectangle.Width = 0;
    m_selectionRectangle.Height = 0;
    if (onMouseDown(x, y, event)) {
        mSelecting = false;
    } else {
        m_selectionRectangle.Left = x;
        m_selectionRectangle.Top = y;
        mSelecting = true;
    }
    event->accept();
}

void FGThumbnailCanvasSuper::mouseMoveEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    const int y = int(event->position().y());
    if (m_pressed && event->buttons() == Qt::NoButton) {
        // The release went elsewhere (a pop-up menu took it): the press is over, without a band.
        m_pressed = false;
        mSelecting = false;
        update();
    }
    // A move that has just ended a lost press continues here as a hover; onMouseUp is not called
    // for that press.
    if (!m_pressed) {
        onMouseMove(x, y);
        return;
    }
    if (mSelecting) {
        m_selectionRectangle.Width = x - m_selectionRectangle.Left;
        m_selectionRectangle.Height = y - m_selectionRectangle.Top;
        HandleSelection();
        update();
    } else {
        onMouseDrag(x, y);
    }
}

void FGThumbnailCanvasSuper::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    // The band of the last drag is reported once more; the release point itself is not applied.
    if (mSelecting)
        HandleSelection();
    mSelecting = false;
    update();
    // Runs after the final band report, so the hook already finds Selecting() false.
    onMouseUp(int(event->position().x()), int(event->position().y()));
}

void FGThumbnailCanvasSuper::HandleSelection()
{
    if (const auto band = RubberBand::reported(m_selectionRectangle))
        onSelectionChanged(*band);
}

void FGThumbnailCanvasSuper::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (hasNoItems())
        g.fillRect(rect(), QColor::fromRgb(0x545454));
    onPaint(g, false);
    if (mSelecting && RubberBand::drawn(m_selectionRectangle)) {
        const BoundsRectangle& b = m_selectionRectangle;
        // Dragging left or up makes a size negative: Left 100 and Width -60 give centre 70 and w
        // 60, a rectangle from 40 to 100.
        const QPointF centre(b.Left + b.Width / 2.0, b.Top + b.Height / 2.0);
        const double w = std::abs(b.Width);
        const double h = std::abs(b.Height);
        QColor fill = DragSelectionColor;
        fill.setAlpha(0);
        g.setBrush(fill);
        g.setPen(QPen(QColor::fromRgb(0xFFFFFF), 1));
        g.drawRect(QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h));
    }
}
