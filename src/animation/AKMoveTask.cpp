/*
 * Animates a rectangle through the two Geometry callbacks, so nothing here depends on widgets.
 * AKCore::Frame calls Start, which leads to Started and fixes the starting rectangle, then
 * Perform(false) for each frame due, and Perform(true) once HasCompleted holds.
 */
#include "animation/AKMoveTask.h"

#include <cmath>

#include "animation/AKEasing.h"

AKMoveTask::AKMoveTask(QObject* item, Geometry geometry) : m_geometry(std::move(geometry))
{
    setItem(item);
    // Must follow setItem: GetCurrentRect gives nothing while Item() is empty.
    NewRect = GetCurrentRect().value_or(QRect());
}

AKMoveTask::AKMoveTask(QObject* item, Geometry geometry, const QRect& newRect, double durationSeconds, int easingMethod)
    : Duration(durationSeconds), EasingMethod(easingMethod), NewRect(newRect), m_geometry(std::move(geometry))
{
    setItem(item);
}

std::optional<QRect> AKMoveTask::GetCurrentRect() const
{
    if (!Item() || !m_geometry.get)
        return std::nullopt;
    return m_geometry.get();
}

AKMoveTask::Change AKMoveTask::Delta() const
{
    const QRect start = m_startRect.value_or(QRect());
    return {NewRect.left() - start.left(), NewRect.top() - start.top(), NewRect.width() - start.width(),
            NewRect.height() - start.height()};
}

void AKMoveTask::SetRectNow(const QRect& rect)
{
    if (Item() && m_geometry.set)
        m_geometry.set(rect);
}

// A Duration of 0 is complete at the first tick. The test means something only after Start has set
// the start time.
bool AKMoveTask::HasCompleted() const { return !(RunTime() < Duration * 1'000'000.0); }

// Read at the start, not at construction, so a queued move sets out from where the one before it
// ended.
void AKMoveTask::Started() { m_startRect = GetCurrentRect(); }

void AKMoveTask::Perform(bool final)
{
    if (final) {
        SetRectNow(NewRect);
        return;
    }
    if (!m_startRect)
        return; // the item was gone when the task started
    const QRect start = *m_startRect;
    const Change change = Delta();
    const double t = RunTime();
    const double d = Duration * 1'000'000.0;
    if (!(d > 0)) {
        SetRectNow(NewRect); // no time to ease over
        return;
    }
    auto ease = [&](int from, int by) { return AKEasing::getEaseValue(EasingMethod, t, from, by, d); };
    // Halfway on the linear curve, left 10 moving by 5 is 12.5 and becomes 12, while width 100
    // growing by 5 becomes 103.
    const int top = int(std::floor(ease(start.top(), change.Top)));
    const int left = int(std::floor(ease(start.left(), change.Left)));
    const int width = int(std::ceil(ease(start.width(), change.Width)));
    const int height = int(std::ceil(ease(start.height(), change.Height)));
    SetRectNow(QRect(left, top, width, height));
}
