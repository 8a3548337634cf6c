/*
 * Compares rectangles and points by their edges, far edges included, and turns a signed drag into
 * a normal rectangle. The comparisons expect non-negative sizes, so a band goes through
 * RubberBand::reported() first.
 */
#include "grid/BoundsRectangle.h"

#include <algorithm>
#include <cstdlib>

bool BoundsRectangle::IsInsideRectangle(const BoundsRectangle& r) const
{
    return r.Left <= Left && Left <= r.Left + r.Width && Left + Width <= r.Left + r.Width && r.Top <= Top
           && Top <= r.Top + r.Height && Top + Height <= r.Top + r.Height;
}

bool BoundsRectangle::IsPointInside(int x, int y) const
{
    return Left <= x && x <= Left + Width && Top <= y && y <= Top + Height;
}

bool BoundsRectangle::Intersects(const BoundsRectangle& r) const
{
    // Negates the four ways to lie apart. Columns 0 to 10 and 10 to 20 meet; 0 to 10 and 11 to 20
    // do not.
    return !(Left + Width < r.Left || r.Left + r.Width < Left || Top + Height < r.Top || r.Top + r.Height < Top);
}

bool BoundsRectangle::IsButton(int x, int y) const { return Left <= x && x <= Left + 20 && Top <= y && y <= Top + 20; }

bool BoundsRectangle::IsButton2(int x, int y) const
{
    return Left + Width - 17 <= x && x <= Left + Width && Top + Height - 67 <= y && y <= Top + Height - 52;
}

namespace RubberBand {

std::optional<BoundsRectangle> reported(const BoundsRectangle& band)
{
    if (std::abs(band.Width) <= 2 || std::abs(band.Height) <= 2)
        return std::nullopt;
    // A drag to the left from Left 50 with Width -30 becomes Left 20, Width 30.
    return BoundsRectangle(std::min(band.Left, band.Left + band.Width), std::min(band.Top, band.Top + band.Height),
                           std::abs(band.Width), std::abs(band.Height));
}

// A side of exactly 2 is drawn but not yet reported.
bool drawn(const BoundsRectangle& band) { return std::abs(band.Width) >= 2 && std::abs(band.Height) >= 2; }

} // namespace RubberBand
