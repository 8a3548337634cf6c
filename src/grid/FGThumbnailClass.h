#pragma once
#include "grid/BoundsRectangle.h"

// What a grid item is to the grid: the rectangle where the grid last drew it, the pointer flags, and the hit tests.
class FGThumbnailClass {
public:
    bool UnderMouse = false;  // the pointer is over this item (hover icons show)
    bool overbutton = false;  // the latest Hit lay in the info hot spot
    bool overbutton2 = false; // the latest Hit lay in the menu hot spot

    // The rectangle itself (not a copy); an item never drawn keeps (0, 0, 0, 0).
    BoundsRectangle& Bounds() { return MyBounds; }
    const BoundsRectangle& Bounds() const { return MyBounds; }
    void Bounds(int left, int top, int width, int height);

    // Rewrites both hot-spot flags, also when the point misses the cell; returns whether the point is in the cell.
    bool Hit(int x, int y);
    bool Inside(const BoundsRectangle& rect) const { return MyBounds.IsInsideRectangle(rect); }
    bool Intersects(const BoundsRectangle& rect) const { return MyBounds.Intersects(rect); }

private:
    BoundsRectangle MyBounds;
};
