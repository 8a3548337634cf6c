#include <gtest/gtest.h>

#include "grid/BoundsRectangle.h"
#include "grid/FGThumbnailClass.h"
#include "grid/GridLayout.h"

// A cell drawn at (30, 40) with cell size 150.
TEST(BoundsRectangle, EdgesBelongToTheRectangle)
{
    const BoundsRectangle r(30, 40, 150, 150);
    EXPECT_TRUE(r.IsPointInside(30, 40));
    EXPECT_TRUE(r.IsPointInside(180, 190));
    EXPECT_FALSE(r.IsPointInside(181, 100));
    EXPECT_FALSE(r.IsPointInside(100, 191));
    EXPECT_FALSE(r.IsPointInside(29, 100));
    EXPECT_FALSE(r.IsPointInside(100, 39));
}

TEST(BoundsRectangle, SharedEdgesAndCornersIntersect)
{
    const BoundsRectangle a(0, 0, 10, 10);
    EXPECT_TRUE(a.Intersects(BoundsRectangle(10, 0, 10, 10)));  // shared edge
    EXPECT_TRUE(a.Intersects(BoundsRectangle(10, 10, 5, 5)));   // shared corner
    EXPECT_FALSE(a.Intersects(BoundsRectangle(11, 0, 10, 10))); // one pixel apart
    EXPECT_FALSE(a.Intersects(BoundsRectangle(0, 11, 10, 10)));
    EXPECT_TRUE(BoundsRectangle(-5, -5, 5, 5).Intersects(a));

    EXPECT_TRUE(BoundsRectangle(2, 2, 8, 8).IsInsideRectangle(a));
    EXPECT_FALSE(BoundsRectangle(2, 2, 9, 8).IsInsideRectangle(a));
}

TEST(BoundsRectangle, ButtonHotSpots)
{
    const BoundsRectangle r(30, 40, 150, 150);
    // Info: x 30 to 50, y 40 to 60.
    EXPECT_TRUE(r.IsButton(30, 40));
    EXPECT_TRUE(r.IsButton(50, 60));
    EXPECT_FALSE(r.IsButton(51, 40));
    EXPECT_FALSE(r.IsButton(30, 61));
    // Menu: x 163 to 180, y 123 to 138.
    EXPECT_TRUE(r.IsButton2(163, 123));
    EXPECT_TRUE(r.IsButton2(180, 138));
    EXPECT_FALSE(r.IsButton2(162, 130));
    EXPECT_FALSE(r.IsButton2(170, 122));
    EXPECT_FALSE(r.IsButton2(170, 139));
}

TEST(FGThumbnailClass, HitRewritesBothFlagsEveryTime)
{
    FGThumbnailClass item;
    // Never drawn: (0, 0, 0, 0) holds exactly the point (0, 0).
    EXPECT_TRUE(item.Hit(0, 0));
    EXPECT_FALSE(item.Hit(1, 0));

    item.Bounds(30, 40, 150, 150);
    EXPECT_EQ(&item.Bounds(), &item.Bounds()); // the rectangle itself, rewritten in place
    EXPECT_EQ(item.Bounds(), BoundsRectangle(30, 40, 150, 150));

    EXPECT_TRUE(item.Hit(35, 45));
    EXPECT_TRUE(item.overbutton);
    EXPECT_FALSE(item.overbutton2);
    EXPECT_TRUE(item.Hit(170, 130));
    EXPECT_FALSE(item.overbutton);
    EXPECT_TRUE(item.overbutton2);
    EXPECT_TRUE(item.Hit(100, 100));
    EXPECT_FALSE(item.overbutton);
    EXPECT_FALSE(item.overbutton2);
    EXPECT_FALSE(item.Hit(500, 500));
}

TEST(RubberBand, ReportedOnceBothSidesExceedTwoPixels)
{
    EXPECT_FALSE(RubberBand::reported(BoundsRectangle(10, 10, 2, 50)));
    EXPECT_TRUE(RubberBand::drawn(BoundsRectangle(10, 10, 2, 50)));
    EXPECT_FALSE(RubberBand::drawn(BoundsRectangle(10, 10, 1, 50)));
    EXPECT_EQ(RubberBand::reported(BoundsRectangle(10, 10, 3, 3)), BoundsRectangle(10, 10, 3, 3));
    // Dragged up and to the left: the same rectangle as the mirror-image drag.
    EXPECT_EQ(RubberBand::reported(BoundsRectangle(100, 80, -30, -20)), BoundsRectangle(70, 60, 30, 20));
}

struct LayoutCase {
    int width, height, cell;
    int columns, rows, columnPadding, rowPadding, leftInset, topInset;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.width << 'x' << c.height << " with cells of " << c.cell << ": " << c.columns << " columns, " << c.rows
        << " rows, gaps " << c.columnPadding << " and " << c.rowPadding << ", insets " << c.leftInset << " and "
        << c.topInset;
}

// "Area800x400Cell160": the case by the area it lays out.
std::string layoutCaseName(const ::testing::TestParamInfo<LayoutCase>& info)
{
    const LayoutCase& c = info.param;
    return "Area" + std::to_string(c.width) + 'x' + std::to_string(c.height) + "Cell" + std::to_string(c.cell);
}

class GridLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GridLayoutTable, CentredRowsAndColumns)
{
    const LayoutCase c = GetParam();
    const GridLayout::Layout l = GridLayout::CalculateRowsAndColumns(c.width, c.height, c.cell, {});
    EXPECT_EQ(l.Columns, c.columns);
    EXPECT_EQ(l.Rows, c.rows);
    EXPECT_EQ(l.ColumnPadding, c.columnPadding);
    EXPECT_EQ(l.RowPadding, c.rowPadding);
    EXPECT_EQ(l.LeftInset, c.leftInset);
    EXPECT_EQ(l.TopInset, c.topInset);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GridLayoutTable,
                         ::testing::Values(LayoutCase{800, 400, 160, 4, 2, 40, 60, 20, 10},
                                           // one column: the gap is raised to the minimum and the cell centred
                                           LayoutCase{250, 400, 160, 1, 2, 10, 60, 45, 10},
                                           LayoutCase{170, 170, 160, 1, 1, 10, 10, 5, 5},
                                           // a wide gap is capped at the maximum, odd half pixel dropped
                                           LayoutCase{500, 400, 160, 2, 2, 75, 60, 52, 10},
                                           // too small for one cell: nothing fits
                                           LayoutCase{100, 100, 160, 0, 0, 10, 10, 55, 55}),
                         layoutCaseName);

TEST(GridLayout, CellPositions)
{
    const GridLayout::Layout l = GridLayout::CalculateRowsAndColumns(800, 400, 160, {});
    EXPECT_EQ(GridLayout::cellOrigin(l, 160, 0, 0), QPoint(20, 10));
    EXPECT_EQ(GridLayout::cellOrigin(l, 160, 1, 3), QPoint(620, 230));
}

TEST(GridLayout, MaximumScrollValueAndVisibleRange)
{
    // 4 columns, 2 rows.
    const struct {
        int items, maximum;
    } cases[] = {{0, 0}, {8, 0}, {9, 1}, {12, 1}, {13, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(GridLayout::CalculateMaxScrollValue(c.items, 2, 4), c.maximum) << c.items << " items";

    const GridLayout::Layout l = GridLayout::CalculateRowsAndColumns(800, 400, 160, {});
    GridLayout::Range r = GridLayout::visibleRange(10, 1, l);
    EXPECT_EQ(r.first, 4);
    EXPECT_EQ(r.last, 9); // the last two cells of the page stay empty
    r = GridLayout::visibleRange(20, 0, l);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 7);
    EXPECT_TRUE(GridLayout::visibleRange(0, 0, l).isEmpty());
    EXPECT_TRUE(GridLayout::visibleRange(5, 0, GridLayout::CalculateRowsAndColumns(100, 100, 160, {})).isEmpty());
}

TEST(GridLayout, ScrollingByWholeRows)
{
    GridLayout::Scroll s;
    s.MaxScrollValue = 2;
    s.toRow(1);
    s.by(-3);
    EXPECT_EQ(s.FirstVisibleRow, 0);
    EXPECT_EQ(s.CurrentScrollValue, 0);
    s.by(5);
    EXPECT_EQ(s.FirstVisibleRow, 2);
    EXPECT_EQ(s.CurrentScrollValue, 2);
    s.by(1); // already at the maximum
    EXPECT_EQ(s.FirstVisibleRow, 2);

    s.toRow(-5);
    EXPECT_EQ(s.FirstVisibleRow, 0);
    s.toRow(99);
    EXPECT_EQ(s.FirstVisibleRow, 2);
    EXPECT_EQ(s.CurrentScrollValue, 2);

    // Items went: the position moves to the new maximum.
    s.MaxScrollValue = 1;
    EXPECT_TRUE(s.clampToMaximum());
    EXPECT_EQ(s.FirstVisibleRow, 1);
    EXPECT_FALSE(s.clampToMaximum());
}

TEST(GridLayout, ZoomKeepsTheFirstVisibleItemInTheTopRow)
{
    // Row 3 of 4 columns starts with item 12; with 5 columns item 12 is in row 2.
    EXPECT_EQ(GridLayout::firstRowAfterZoom(GridLayout::FirstVisibleThumbnailIndex(40, 3, 4), 5), 2);
    EXPECT_EQ(GridLayout::firstRowAfterZoom(GridLayout::FirstVisibleThumbnailIndex(0, 3, 4), 5), 0); // empty grid
}
