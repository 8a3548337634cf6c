#include "grid/ui/FGThumbnailCanvas.h"

#include <QPainter>

FGThumbnailCanvas::FGThumbnailCanvas(QWidget* parent, QueueModel*) : QWidget(parent) {}

void FGThumbnailCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x54, 0x54, 0x54));
}
