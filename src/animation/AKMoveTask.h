#pragma once
#include <functional>
#include <optional>

#include <QRect>

#include "animation/AKCore.h"

// Moves and resizes one item (a control or a window) from the rectangle it has when the task starts to NewRect,
// over Duration seconds, along easing curve EasingMethod. Positions are rounded down and sizes up on every
// ordinary frame, and the final frame puts the item exactly on NewRect.
class AKMoveTask : public AKTask {
public:
    // How the task reads and sets the item's rectangle (left, top, width, height).
    struct Geometry {
        std::function<std::optional<QRect>()> get; // nullopt when the item is gone
        std::function<void(const QRect&)> set;
    };

    // NewRect is the item's present rectangle; Duration 0 and EasingMethod 0 until the caller sets them.
    AKMoveTask(QObject* item, Geometry geometry);
    AKMoveTask(QObject* item, Geometry geometry, const QRect& newRect, double durationSeconds, int easingMethod);

    double Duration = 0;  // seconds
    int EasingMethod = 0; // easing number, 0 … 30
    QRect NewRect;

    std::optional<QRect> GetCurrentRect() const;
    // The item's rectangle when the task started (none before).
    std::optional<QRect> OriginalRect() const { return m_startRect; }
    // NewRect minus OriginalRect, component by component (width and height may be negative).
    struct Change {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    Change Delta() const;
    void SetRectNow(const QRect& rect);

    bool HasCompleted() const override;
    void Perform(bool final) override;

protected:
    void Started() override;

private:
    Geometry m_geometry;
    std::optional<QRect> m_startRect;
};
