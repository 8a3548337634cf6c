#pragma once
#include <memory>

#include <QRect>

#include "animation/AKMoveTask.h"

class QWidget;

// The animation kit on widgets. A widget's rectangle is its geometry: for a control its place in its parent and
// its size, for a top-level window its content area on the screen.
namespace AKCore {

QRect ContentRect(const QWidget* widget);
// Sets all four of left, top, width and height at once.
void setContentRect(QWidget* widget, const QRect& rect);

// A move task for the widget whose target is the widget's present rectangle. Throws std::invalid_argument for none.
std::shared_ptr<AKMoveTask> NewMoveTask(QWidget* widget);

// Where the widget will be once its running and queued moves have ended: the target of its last move, or its
// present rectangle when it is not moving.
QRect EndRect(const QWidget* widget);

// Moves the widget to newRect over durationSeconds along the easing curve easingMethod (0 … 30); returns at once.
// A widget that is still moving finishes that move first, then goes on from where it ended.
void Animate(QWidget* widget, const QRect& newRect, double durationSeconds, int easingMethod);

} // namespace AKCore
