#pragma once
#include <Qt>
#include <optional>

// How the keyboard moves through a view of the queue (the list, the cover grid), as in the desktop's item views:
// which row a key reaches from the view's current row, and what becomes of the selection.
namespace QueueKeys {

// The view: how many rows it shows, in how many columns (1 for the list), and how many lines of them fit a page.
struct Shape {
    int count = 0;
    int columns = 1;
    int pageLines = 1;
};

enum class Selecting {
    Only,   // the row reached is selected alone (a plain key)
    Extend, // the rows from the anchor to the row reached are selected, and only they (Shift)
    Keep,   // the selection stays; only the current row moves (Ctrl)
    Toggle, // the current row's selection flips (Ctrl+Space)
};

struct Move {
    int row = -1;
    Selecting selecting = Selecting::Only;
    friend bool operator==(const Move&, const Move&) = default;
};

// The move a key makes from current (-1 for none): Up and Down by a line, Left and Right by a row where the view
// has more than one column, Home and End to the first and the last row, Page Up and Page Down by a page; each
// stops at the first and the last row, and without a current row starts at the first (End: the last). Shift
// extends the selection, Ctrl keeps it; Ctrl+Space toggles the current row. Nothing for any other key, for other
// modifiers, and in an empty view.
std::optional<Move> move(int key, Qt::KeyboardModifiers modifiers, int current, const Shape& shape);

} // namespace QueueKeys
