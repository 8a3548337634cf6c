#pragma once
#include <optional>

// A rectangle in the grid's coordinates (origin at the grid's top-left corner, y downwards). Both far edges belong
// to it: it covers Width + 1 columns and Height + 1 rows of pixels.
class BoundsRectangle {
public:
    int Height = 0; // the bottom edge is Top + Height
    int Left = 0;
    int Top = 0;
    int Width = 0; // the right edge is Left + Width

    BoundsRectangle() = default;
    BoundsRectangle(int left, int top, int width, int height) : Height(height), Left(left), Top(top), Width(width) {}

    // This rectangle lies within r.
    bool IsInsideRectangle(const BoundsRectangle& r) const;
    bool IsPointInside(int x, int y) const;
    // Rectangles that touch along an edge or at a corner intersect.
    bool Intersects(const BoundsRectangle& r) const;
    // The info hot spot of a cell: the 21 x 21 pixels at its top-left corner.
    bool IsButton(int x, int y) const;
    // The menu hot spot of a cell: 18 columns against the right edge, 16 rows starting 67 rows above the bottom.
    bool IsButton2(int x, int y) const;

    bool operator==(const BoundsRectangle&) const = default;
};

// The rubber band: anchored at (Left, Top) with a signed Width and Height towards the pointer.
namespace RubberBand {
// The band as reported to the grid (non-negative width and height), once both sides exceed 2 pixels.
std::optional<BoundsRectangle> reported(const BoundsRectangle& band);
// Whether the band is drawn: both sides at least 2 pixels.
bool drawn(const BoundsRectangle& band);
} // namespace RubberBand
