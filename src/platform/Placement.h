#pragma once
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>

#include <functional>

// Windows whose controls sit at given places: each control has its place and size in a window of a given size,
// and the window edges it keeps its distance to. Where a control's text needs more room than its place gives (a
// larger font, a longer translation), the control grows, what lies after it (to its right, below it) moves on by
// as much, and the window grows with them; nothing ever becomes smaller than its given size. When the window is
// then made larger still, each control keeps its distance to the edges it is locked to, and stretches where it
// is locked to two opposite edges.
namespace Placement {

enum Lock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

struct Item {
    // The place in the window of the given size.
    QRect place;
    // The least size the control's content needs (a dimension of 0 or less needs nothing beyond the place).
    QSize need;
    // Lock flags. A control locked to neither edge of a direction keeps its distance to the left (top) one.
    int locks = LockLeft | LockTop;
    // Keeps its own size (a picture): it moves, but is not stretched by growth around it.
    bool keepsSize = false;
    // For text that wraps: the height it needs at a width (set, it overrides need's height).
    std::function<int(int width)> heightForWidth;
    // Hidden controls take no room and push nothing; they are still placed, where their places have moved.
    bool shown = true;
};

struct Grown {
    // The window's least size: the given size, grown where the controls need it.
    QSize size;
    // The controls' places at that size, in the order of the items.
    QList<QRect> places;
};

// The window at its given size, grown where its controls need more room.
Grown grow(const QSize& given, const QList<Item>& items);

// The controls' places in a window of `size`, each keeping its distance to the edges it is locked to: in a window
// larger than grown.size what is locked to two opposite edges stretches; in a smaller one it shrinks.
QList<QRect> placesAt(const Grown& grown, const QList<Item>& items, const QSize& size);

} // namespace Placement
