#pragma once
#include <QPoint>

// The cover grid's geometry: square cells laid out in centred rows and columns, scrolled by whole rows.
// Every division truncates toward zero, and a division by zero gives 0.
namespace GridLayout {

struct Paddings {
    int MinColumnPadding = 10;
    int MaxColumnPadding = 75;
    int MinRowPadding = 10;
    int MaxRowPadding = 75;
};

struct Layout {
    int Columns = 0;
    int Rows = 0;
    int ColumnPadding = 0;
    int RowPadding = 0;
    int LeftInset = 0;
    int TopInset = 0;
};

// Columns, rows, gaps and centring insets for a control of width x height.
Layout CalculateRowsAndColumns(int width, int height, int cellSize, const Paddings& paddings);
// Top-left corner of the cell at (row, column) of the page.
QPoint cellOrigin(const Layout& layout, int cellSize, int row, int column);

// The row of item index.
int ThumbnailRow(int index, int columns);
// The first item on the page; -1 for an empty grid or a negative first row.
int FirstVisibleThumbnailIndex(int count, int firstVisibleRow, int columns);
// The largest first row that still fills the page as far as the items allow.
int CalculateMaxScrollValue(int count, int rows, int columns);

// The items on the page: first and last index (last < first when the page shows none).
struct Range {
    int first = -1;
    int last = -2;
    bool isEmpty() const { return last < first; }
};
Range visibleRange(int count, int firstVisibleRow, const Layout& layout);

// The scroll position in whole rows. FirstVisibleRow and CurrentScrollValue move together.
struct Scroll {
    int FirstVisibleRow = 0;
    int CurrentScrollValue = 0;
    int MaxScrollValue = 0;

    // Moves the page by rows (negative: towards the start).
    void by(int rows);
    // Makes row (clamped to 0 ... MaxScrollValue) the first visible row.
    void toRow(int row);
    // After items went: a position beyond the maximum moves to it. Returns whether it moved.
    bool clampToMaximum();
};

// The first row after a zoom: the row that keeps the formerly first visible item in the top row.
int firstRowAfterZoom(int formerFirstIndex, int newColumns);

} // namespace GridLayout
