/*
 * Connects move tasks to widgets: NewMoveTask wraps a widget's geometry in callbacks, and Animate
 * fills in such a task and hands it to Run. EndRect looks through the running tasks and their
 * chains for the final target.
 */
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
    // The task can outlive the widget; the guarded pointer turns null then, so reading gives
    // nullopt and setting does nothing.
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

QRect EndRect(const QWidget* widget)
{
    QRect end = ContentRect(widget);
    if (!widget)
        return end;
    for (const AKTaskPtr& running : Tasks()) {
        if (!running || running->Item() != widget)
            continue;
        // The running move and the moves queued behind it, in order: the last one decides.
        for (AKTaskPtr t = running; t; t = t->NextTask())
            if (const auto* move = dynamic_cast<const AKMoveTask*>(t.get()))
                end = move->NewRect;
    }
    return end;
}

void Animate(QWidget* widget, const QRect& newRect, double durationSeconds, int easingMethod)
{
    auto task = NewMoveTask(widget);
    task->Duration = durationSeconds;
    task->NewRect = newRect;
    task->EasingMethod = easingMethod;
    // The task keeps the default QueueAfterRunning, so a later Animate for this widget is chained
    // behind it instead of replacing it.
    Run(task);
}

} // namespace AKCore
