#include "animation/ui/AKWidgets.h"

#include <QPointer>
#include <QWidget>

namespace AKCore {

QRect ContentRect(const QWidget* widget) { return widget ? widget->geometry() : QRect(); }

void setContentRect(QWidget* widget, const QRect& rect)
{
    if (widget)
        widget->setGeometry(rect);
}

std::shared_ptr<AKMoveTask> NewMoveTask(QWidget* widget)
{
    QPointer<QWidget> guarded(widget);
    AKMoveTask::Geometry geometry{
        [guarded]() -> std::optional<QRect> {
            if (!guarded)
                return std::nullopt;
            return ContentRect(guarded);
        },
        [guarded](const QRect& rect) { setContentRect(guarded, rect); },
    };
    return std::make_shared<AKMoveTask>(widget, std::move(geometry));
}

void Animate(QWidget* widget, const QRect& newRect, double durationSeconds, int easingMethod)
{
    auto task = NewMoveTask(widget);
    task->Duration = durationSeconds;
    task->NewRect = newRect;
    task->EasingMethod = easingMethod;
    Run(task);
}

} // namespace AKCore
