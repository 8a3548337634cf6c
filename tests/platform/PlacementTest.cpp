// Controls at set places that grow where their texts need more room.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "platform/Placement.h"

using Placement::Item;

namespace {

// Rectangles are x, y, width, height. Without a need the size is Qt's invalid -1 × -1, which is
// below any place and so asks for nothing; a 0 in one direction does the same for that direction
// alone. The default locks hold an item to the top left corner.
Item at(const QRect& place, const QSize& need = {}, int locks = Placement::LockLeft | Placement::LockTop)
{
    Item item;
    item.place = place;
    item.need = need;
    item.locks = locks;
    return item;
}

// A picture: it keeps its size.
Item picture(const QRect& place)
{
    Item item = at(place);
    item.keepsSize = true;
    return item;
}

// The places are expected in the order of the items, one for each, hidden ones included.
struct Case {
    const char* what;
    QSize given;
    QList<Item> items;
    QSize grown;
    QList<QRect> places;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Holds an item to the bottom right corner. Joined with LockLeft and LockTop it ties all four
// sides.
constexpr int kEnd = Placement::LockRight | Placement::LockBottom;

// In the second row the label needs 80 where it has 50, so the 30 more move its neighbour from x
// 70 to 100 and the window from 200 to 230. In the row with the overlap, the label ends at 51 and
// the field starts at 50; both edges move by 20, to 71 and 70, and the one pixel stays. In the row
// with locks to both sides, 20 more above and 10 more below make the window 130 high, while the
// item between them moves from y 35 to 55 and keeps its height of 30.
const Case kCases[] = {
    {"nothing needs more: every place as given",
     {200, 100},
     {at({10, 10, 50, 20}, {40, 15}), at({70, 10, 100, 20})},
     {200, 100},
     {{10, 10, 50, 20}, {70, 10, 100, 20}}},
    {"a wider label moves what is right of it on and widens the window",
     {200, 100},
     {at({10, 10, 50, 20}, {80, 15}), at({70, 10, 100, 20})},
     {230, 100},
     {{10, 10, 80, 20}, {100, 10, 100, 20}}},
    {"two rows growing side by side move their column by the larger growth, not the sum",
     {200, 100},
     {at({10, 10, 50, 20}, {80, 0}), at({10, 40, 50, 20}, {60, 0}), at({70, 10, 100, 20}), at({70, 40, 100, 20})},
     {230, 100},
     {{10, 10, 80, 20}, {10, 40, 80, 20}, {100, 10, 100, 20}, {100, 40, 100, 20}}},
    {"a taller row moves the rows below it down",
     {200, 100},
     {at({10, 10, 50, 20}, {0, 30}), at({10, 40, 50, 20})},
     {200, 110},
     {{10, 10, 50, 30}, {10, 50, 50, 20}}},
    {"a label drawn a pixel into its field still moves the field on",
     {200, 100},
     {at({10, 10, 41, 20}, {61, 0}), at({50, 10, 40, 20})},
     {220, 100},
     {{10, 10, 61, 20}, {70, 10, 40, 20}}},
    {"a field spanning a grown column stretches with it, its right edge in line with the rest",
     {200, 100},
     {at({10, 10, 50, 20}, {70, 0}), at({70, 10, 30, 20}), at({10, 40, 180, 20})},
     {220, 100},
     {{10, 10, 70, 20}, {90, 10, 30, 20}, {10, 40, 200, 20}}},
    {"a hidden control pushes nothing",
     {200, 100},
     {[] {
          // It asks for 100 more in width and 30 more in height than its place, so counting it by
          // mistake would show in both the window and the neighbour.
          Item hidden = at({10, 10, 50, 20}, {150, 50});
          hidden.shown = false;
          return hidden;
      }(),
      at({70, 10, 100, 20})},
     {200, 100},
     {{10, 10, 50, 20}, {70, 10, 100, 20}}},
    {"buttons kept at the bottom right grow to the left and up, the window with them; their row grows as one",
     {200, 100},
     {at({10, 10, 180, 20}), at({60, 70, 50, 20}, {70, 25}, kEnd), at({120, 70, 60, 20}, {0, 0}, kEnd)},
     {220, 105},
     {{10, 10, 180, 20}, {60, 70, 70, 25}, {140, 70, 60, 25}}},
    {"a control locked to both sides keeps its room between what is above and below it",
     {200, 100},
     {at({10, 10, 180, 20}, {0, 40}), at({10, 35, 180, 30}, {}, Placement::LockLeft | Placement::LockTop | kEnd),
      at({120, 70, 60, 20}, {0, 30}, kEnd)},
     {200, 130},
     {{10, 10, 180, 40}, {10, 55, 180, 30}, {120, 90, 60, 30}}},
    {"a picture keeps its size while the column it starts moves",
     {200, 100},
     {at({10, 10, 50, 20}, {70, 0}), picture({70, 10, 40, 40}), at({70, 60, 120, 20})},
     {220, 100},
     {{10, 10, 70, 20}, {90, 10, 40, 40}, {90, 60, 120, 20}}},
};

class Grow : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Grow, PlacesAndSize)
{
    const Placement::Grown grown = Placement::grow(GetParam().given, GetParam().items);
    EXPECT_EQ(grown.size, GetParam().grown);
    // List equality also checks the count, so a dropped item fails here too.
    EXPECT_EQ(grown.places, GetParam().places);
}

// GoogleTest takes only letters, digits and underscores in these names and wants each one unique,
// so the description goes through caseName, and no two descriptions may come out alike.
INSTANTIATE_TEST_SUITE_P(Cases, Grow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestSupport::caseName(info.param.what); });

// A window made larger than its grown size: what is locked to the right or bottom moves with the edge, what is locked
// to both sides stretches, the rest stays; a smaller one (a small screen) shrinks what stretches.
TEST(Placement, LargerAndSmallerWindowsKeepTheLockedDistances)
{
    using namespace Placement;
    // One item for each way of locking: top left, all four sides, bottom right.
    const QList<Item> items = {
        at({10, 10, 50, 20}),
        at({10, 40, 180, 30}, {}, LockLeft | LockTop | LockRight | LockBottom),
        at({120, 75, 60, 20}, {}, LockRight | LockBottom),
    };
    // No item has a need, so the grown size stays 200 × 100, and the sizes below are differences
    // from that.
    const Grown grown = grow({200, 100}, items);
    // 60 wider and 40 higher: the second item stretches from 180 × 30 to 240 × 70, and the third
    // moves from 120, 75 to 180, 115.
    EXPECT_EQ(placesAt(grown, items, {260, 140}),
              (QList<QRect>{{10, 10, 50, 20}, {10, 40, 240, 70}, {180, 115, 60, 20}}));
    // 20 narrower and 10 lower: the second item shrinks to 160 × 20 and the third moves back to
    // 100, 65, keeping its size.
    EXPECT_EQ(placesAt(grown, items, {180, 90}),
              (QList<QRect>{{10, 10, 50, 20}, {10, 40, 160, 20}, {100, 65, 60, 20}}));
}
