/*
 * Works out the target row and selection change for a key press from its arguments alone, leaving
 * the caller to apply them. Modifiers and Space are settled first; the other accepted keys give a
 * step in rows or an end of the view. An empty result means the key makes no move.
 */
#include "queue/QueueKeys.h"

#include <algorithm>

namespace QueueKeys {

std::optional<Move> move(int key, Qt::KeyboardModifiers modifiers, int current, const Shape& shape)
{
    if (shape.count < 1)
        return std::nullopt;
    // Arrows on the numeric keypad carry this flag, which must not count as a foreign modifier.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return std::nullopt;
    const int last = shape.count - 1;
    const bool known = current >= 0 && current <= last;

    if (key == Qt::Key_Space) {
        if (held != Qt::ControlModifier || !known)
            return std::nullopt;
        return Move{current, Selecting::Toggle};
    }

    const int columns = std::max(1, shape.columns);
    const int page = std::max(1, shape.pageLines) * columns;
    int step = 0;
    switch (key) {
    case Qt::Key_Up:
        step = -columns;
        break;
    case Qt::Key_Down:
        step = columns;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (columns < 2)
            return std::nullopt;
        step = key == Qt::Key_Left ? -1 : 1;
        break;
    case Qt::Key_PageUp:
        step = -page;
        break;
    case Qt::Key_PageDown:
        step = page;
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        break;
    default:
        return std::nullopt;
    }

    int row = 0;
    // With 10 rows in 4 columns, Down from row 6 aims at 10 and stops at 9; Up from row 2 aims at
    // -2 and stops at 0.
    if (key == Qt::Key_Home)
        row = 0;
    else if (key == Qt::Key_End)
        row = last;
    else
        row = known ? std::clamp(current + step, 0, last) : 0;

    // Shift is tested first, so Ctrl+Shift extends.
    Selecting selecting = Selecting::Only;
    if (held & Qt::ShiftModifier)
        selecting = Selecting::Extend;
    else if (held & Qt::ControlModifier)
        selecting = Selecting::Keep;
    return Move{row, selecting};
}

} // namespace QueueKeys
