/*
 * Computes how cells fill the grid, converts between item indexes and rows, and keeps the scroll
 * position in range. The layout comes first, as its row and column counts feed the maximum scroll
 * value and the visible range. Scroll::by() and Scroll::toRow() leave the first visible row and
 * the scroll value equal.
 */
#include "grid/GridLayout.h"

#include <algorithm>

namespace GridLayout {

namespace {
// A zero divisor gives 0, which lets fitAxis() handle a single cell (count - 1 is 0) without a
// branch.
int divide(int a, int b) { return b == 0 ? 0 : a / b; }

// One axis: how many cells fit, their gap and the inset that centres them.
void fitAxis(int extent, int cellSize, int minPad, int maxPad, int& count, int& padding, int& inset)
{
    // Extent 500, cells of 100 and padding 10 to 15: 500 / 110 gives 4 cells, the spare 60 over 3
    // gaps gives 20, cut to 15, and the inset is (500 - 400 - 45) / 2, so 27.
    count = divide(extent, cellSize + minPad);
    padding = divide(extent - (cellSize + minPad) * count, count - 1);
    if (padding > maxPad)
        padding = maxPad;
    if (padding < minPad)
        padding = minPad;
    inset = int((extent - cellSize * count - (count - 1) * padding) / 2.0);
}
} // namespace

Layout CalculateRowsAndColumns(int width, int height, int cellSize, const Paddings& p)
{
    Layout l;
    fitAxis(width, cellSize, p.MinColumnPadding, p.MaxColumnPadding, l.Columns, l.ColumnPadding, l.LeftInset);
    fitAxis(height, cellSize, p.MinRowPadding, p.MaxRowPadding, l.Rows, l.RowPadding, l.TopInset);
    return l;
}

QPoint cellOrigin(const Layout& l, int cellSize, int row, int column)
{
    return {l.LeftInset + column * cellSize + column * l.ColumnPadding,
            l.TopInset + row * cellSize + row * l.RowPadding};
}

int ThumbnailRow(int index, int columns) { return index == 0 ? 0 : divide(index, columns); }

int FirstVisibleThumbnailIndex(int count, int firstVisibleRow, int columns)
{
    if (count <= 0 || firstVisibleRow < 0)
        return -1;
    return firstVisibleRow * columns;
}

int CalculateMaxScrollValue(int count, int rows, int columns)
{
    // With 25 items in 3 rows of 4, 12 lies beyond the page and the result is 12 / 4 + 1 = 4: rows
    // 4 to 6 are the last page.
    const int beyondPage = count - 1 - rows * columns;
    if (beyondPage < 0)
        return 0;
    return ThumbnailRow(beyondPage, columns) + 1;
}

Range visibleRange(int count, int firstVisibleRow, const Layout& layout)
{
    Range r;
    const int first = FirstVisibleThumbnailIndex(count, firstVisibleRow, layout.Columns);
    if (first < 0 || layout.Rows < 1 || layout.Columns < 1)
        return r;
    r.first = first;
    // The last page may be partly filled: from row 4 of that example, items 16 to 24 show, not 16
    // to 27.
    r.last = std::min(first + layout.Rows * layout.Columns - 1, count - 1);
    return r;
}

void Scroll::by(int rows)
{
    if (FirstVisibleRow + rows < 0)
        FirstVisibleRow = 0;
    else if (!(rows > 0 && FirstVisibleRow == MaxScrollValue))
        FirstVisibleRow += rows;

    // Brings an overshoot back: from row 3 with a maximum of 4, a step of 3 reaches 6 and ends at
    // 4.
    if (FirstVisibleRow == 0) {
        CurrentScrollValue = 0;
    } else if (FirstVisibleRow > MaxScrollValue) {
        FirstVisibleRow = MaxScrollValue;
        CurrentScrollValue = MaxScrollValue;
    } else {
        CurrentScrollValue = FirstVisibleRow;
    }
}

void Scroll::toRow(int row)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    row = std::clamp(row, 0, std::max(0, MaxScrollValue));
    FirstVisibleRow = row;
    CurrentScrollValue = row;
}

bool Scroll::clampToMaximum()
{
    // Needed after the maximum has shrunk; true means the position moved.
    if (MaxScrollValue >= CurrentScrollValue)
        return false;
    FirstVisibleRow = MaxScrollValue;
    CurrentScrollValue = MaxScrollValue;
    return true;
}

int firstRowAfterZoom(int formerFirstIndex, int newColumns)
{
    if (formerFirstIndex < 0)
        return 0;
    // Keeps the formerly first item in the top row: index 12 with 5 columns gives row 2.
    return ThumbnailRow(formerFirstIndex, newColumns);
}

} // namespace GridLayout
