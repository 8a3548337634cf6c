#pragma once
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QWidget>

// What widget shows once the paints it has asked for are done, read from its window's backing store: the pixels the
// window last painted and handed to the screen. Only the parts asked to be repainted are painted again, so a mark
// left behind stays in sight here (a grab would paint the whole widget afresh). An empty image where the window
// paints into no image.
inline QImage shownOnScreen(QWidget* widget)
{
    QApplication::processEvents();
    QWidget* window = widget->window();
    QBackingStore* store = window->backingStore();
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (!image)
        return {};
    const qreal scale = image->devicePixelRatio();
    const QRect area(widget->mapTo(window, QPoint(0, 0)) * scale, widget->size() * scale);
    return image->copy(area);
}
