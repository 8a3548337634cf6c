#pragma once
#include <QColor>

class QPalette;

// The colours of the views the program paints itself: the queue list, the drop view, the cover grid and the strip
// beside it, the top bar's count label. They keep their own dark look under every desktop theme; what marks a
// row or a cell as selected or current is taken from the theme's highlight, lightened until it stands out from
// the rows, so it follows a change of theme. Every text keeps at least 4.5:1 to what it is drawn on, and a
// selected or current row at least 3:1 to the others.
namespace ViewColours {

// Contrast of two colours as readability guides measure it: 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// colour, moved towards white or black (the side it already lies on from against, while that side can reach
// the ratio) by as little as gives at least ratio:1 to against.
QColor withContrast(const QColor& colour, const QColor& against, double ratio);

// One row's or one cell's look.
struct RowLook {
    QColor body;       // the row's fill
    QColor topLine;    // the light line along its top edge
    QColor bottomLine; // the dark line along its bottom edge
    QColor text;       // the tags, the facts and the codec route
    QColor textCopy;   // the copy one point below each text that sets it off its body
    QColor focus;      // the outline of the current row while the list has the keyboard
};

struct Scheme {
    QColor surface; // behind the rows, the drop view, the grid, the strip beside the grid
    RowLook row;
    RowLook selectedRow;
    QColor dropText;      // "Drop Media Here"
    QColor dropTextCopy;  // its copy one point below
    QColor gridSelection; // the frame round a selected cover of the grid
    QColor gridFocus;     // the ring round the grid's current cover while the grid has the keyboard
    QColor countText;     // the count label on the top bar
};

// The scheme under palette (its active colours).
Scheme forPalette(const QPalette& palette);

// The top bar behind the count label when its picture is missing: a gradient between these two.
inline const QColor kTopBarTop{0x4e, 0x4e, 0x4e};
inline const QColor kTopBarBottom{0x3f, 0x3f, 0x3f};

} // namespace ViewColours
