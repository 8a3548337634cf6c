#pragma once
#include <QColor>
#include <QWidget>

#include "grid/BoundsRectangle.h"

class QMouseEvent;

// A canvas with a rubber band: a press that the subclass does not claim anchors a band, the drags stretch it,
// and the subclass is told the band while it is dragged. The band is drawn over whatever the subclass paints.
class FGThumbnailCanvasSuper : public QWidget {
    Q_OBJECT
public:
    explicit FGThumbnailCanvasSuper(QWidget* parent = nullptr);

    // Requests a repaint of the whole control; force is ignored.
    void Update(bool force = false);
    // A band is being dragged.
    bool Selecting() const { return mSelecting; }
    // The band: anchor at (Left, Top); Width and Height are signed distances to the latest drag point.
    const BoundsRectangle& SelectionRectangle() const { return m_selectionRectangle; }

    QColor DragSelectionColor = QColor::fromRgb(0xFFFFFF); // band fill, drawn fully transparent

protected:
    // The subclass's side of the events. onMouseDown returns true to claim the press (no band starts).
    virtual bool onMouseDown(int x, int y, QMouseEvent* event);
    virtual void onMouseDrag(int x, int y);
    virtual void onMouseUp(int x, int y);
    virtual void onMouseMove(int x, int y);
    virtual void onPaint(QPainter& g, bool force);
    virtual void onSelectionChanged(const BoundsRectangle& band);
    // Whether there is nothing to show (the control is then filled with the grid's background).
    virtual bool hasNoItems() const { return true; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void HandleSelection();

    BoundsRectangle m_selectionRectangle;
    bool mSelecting = false;
    bool m_pressed = false;
};
