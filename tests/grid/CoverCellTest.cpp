#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/Resources.h"
#include "grid/PhotoThumbnailCell.h"

namespace {
QImage solid(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kCard = 0xFF545454;

PhotoThumbnailCell cellWith(const QImage& cover)
{
    PhotoThumbnailCell cell;
    cell.item = PhotoThumbnail::create(cover, "/music/a.flac", "a.flac", "Title", "Album", "Artist");
    return cell;
}
} // namespace

struct FitCase {
    int coverWidth, coverHeight;
    int width, height, x, y;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.coverWidth << 'x' << c.coverHeight << " cover: " << c.width << 'x' << c.height << " at " << c.x << ','
        << c.y;
}

// "Cover600x400": the case by its cover's size.
std::string fitCaseName(const ::testing::TestParamInfo<FitCase>& info)
{
    return "Cover" + std::to_string(info.param.coverWidth) + 'x' + std::to_string(info.param.coverHeight);
}

class CoverFitting : public ::testing::TestWithParam<FitCase> {};

// A cell of 150: the cover area is the top 100 rows.
TEST_P(CoverFitting, LongerSideBecomesTheCoverArea)
{
    const FitCase c = GetParam();
    const QSize fitted = PhotoThumbnailCell::fittedSize(QSize(c.coverWidth, c.coverHeight), 150, 100);
    EXPECT_EQ(fitted, QSize(c.width, c.height));
    EXPECT_EQ(PhotoThumbnailCell::coverOrigin(150, fitted), QPoint(c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P(Covers, CoverFitting,
                         ::testing::Values(FitCase{600, 600, 100, 100, 25, 0}, FitCase{600, 400, 100, 66, 25, 17},
                                           FitCase{300, 600, 50, 100, 50, 0},
                                           FitCase{40, 40, 100, 100, 25, 0}), // small covers are enlarged
                         fitCaseName);

TEST(CoverCell, PictureWithoutSizeFitsToNothing)
{
    EXPECT_EQ(PhotoThumbnailCell::fittedSize(QSize(0, 0), 150, 100), QSize(0, 0));
    EXPECT_TRUE(PhotoThumbnailCell::ScalePicture(QImage(), 150, 100).isNull());
}

TEST(CoverCell, RendersTheFittedCoverAtItsPlace)
{
    PhotoThumbnailCell cell = cellWith(solid(600, 400, kRed));
    cell.Visible(true);
    cell.Update(150, false);
    const QImage img = cell.Image(false);
    ASSERT_EQ(img.size(), QSize(150, 150));
    EXPECT_EQ(cell.LastCellSize(), 150);
    // 100 x 66 at (25, 17).
    EXPECT_EQ(img.pixel(25, 17), kRed);
    EXPECT_EQ(img.pixel(124, 82), kRed);
    EXPECT_EQ(img.pixel(24, 50), kCard);
    EXPECT_EQ(img.pixel(125, 50), kCard);
    EXPECT_EQ(img.pixel(75, 16), kCard);
    EXPECT_EQ(img.pixel(75, 83), kCard);
    // The text band: some white text on the card.
    bool text = false;
    for (int y = 100; y < 150 && !text; ++y)
        for (int x = 0; x < 150 && !text; ++x)
            text = qRed(img.pixel(x, y)) > 0xC0;
    EXPECT_TRUE(text);
}

TEST(CoverCell, WithoutAnyCoverOnlyThePlainCard)
{
    PhotoThumbnailCell cell = cellWith(QImage());
    cell.Update(150, false);
    const QImage img = cell.Image(false);
    ASSERT_EQ(img.size(), QSize(150, 150));
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 150; x += 7)
            ASSERT_EQ(img.pixel(x, y), kCard) << x << "," << y;
    EXPECT_EQ(cell.LastCellSize(), 0);
}

TEST(CoverCell, LeavingThePageReleasesTheNormalLook)
{
    PhotoThumbnailCell cell = cellWith(solid(10, 10, kRed));
    cell.Visible(true);
    cell.Update(150, false);
    cell.Visible(true); // no change
    EXPECT_FALSE(cell.Image(false).isNull());
    EXPECT_FALSE(cell.Image(true).isNull()); // the selected look takes the size of the latest Update
    EXPECT_EQ(cell.Image(true).size(), QSize(150, 150));
    cell.Visible(false);
    EXPECT_TRUE(cell.Image(false).isNull());
    EXPECT_TRUE(cell.SourceImage.isNull());
    // A finished mark set now shows only at the next rendering.
    cell.item.finished = true;
    EXPECT_TRUE(cell.Image(false).isNull());
}

// A look is rendered again only when something it shows changed; the same look is otherwise kept as it is.
TEST(CoverCell, LookIsRenderedAgainOnlyWhenWhatItShowsChanged)
{
    const struct {
        const char* what;
        void (*change)(PhotoThumbnailCell&);
        int size;
    } cases[] = {
        {"nothing", [](PhotoThumbnailCell&) {}, 150},
        {"title", [](PhotoThumbnailCell& c) { c.item.title = "Another title"; }, 150},
        {"finished", [](PhotoThumbnailCell& c) { c.item.finished = true; }, 150},
        {"pointer", [](PhotoThumbnailCell& c) { c.UnderMouse = true; }, 150},
        {"size", [](PhotoThumbnailCell&) {}, 170},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoThumbnailCell cell = cellWith(solid(600, 400, kRed));
        cell.Visible(true);
        cell.Update(150, false);
        const QImage normal = cell.Image(false);
        const QImage selected = cell.Image(true);
        c.change(cell);
        cell.Update(c.size, false);
        const bool same = std::string(c.what) == "nothing";
        EXPECT_EQ(cell.Image(false).cacheKey() == normal.cacheKey(), same);
        EXPECT_EQ(cell.Image(true).cacheKey() == selected.cacheKey(), same);
        if (!same) {
            EXPECT_NE(cell.Image(false), normal);
            EXPECT_NE(cell.Image(true), selected);
        }
    }
}

TEST(CoverCell, SelectedLookDiffersOnlyInTheNameLine)
{
    PhotoThumbnailCell cell = cellWith(solid(600, 600, kRed));
    cell.Visible(true);
    cell.Update(150, false);
    const QImage normal = cell.Image(false);
    const QImage selected = cell.Image(true);
    for (int y = 0; y < 134; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(normal.pixel(x, y), selected.pixel(x, y)) << x << "," << y;
    // The pill of 0x999AA0 sits in the name line's rows.
    bool pill = false;
    for (int y = 134; y < 148 && !pill; ++y)
        for (int x = 0; x < 150 && !pill; ++x)
            pill = (selected.pixel(x, y) & 0xFFFFFF) == 0x999AA0;
    EXPECT_TRUE(pill);
}

namespace {
// The part of the given rows that differs from the background, cut to its bounding box.
QImage inkIn(const QImage& image, int top, int bottom, QRgb background)
{
    int left = image.width(), right = -1, first = bottom, last = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return right < 0 ? QImage() : image.copy(left, first, right - left + 1, last - first + 1);
}
} // namespace

TEST(CoverCell, NamesThatFitAreDrawnWhole)
{
    // Text widths are fractional: a name a fraction of a point wider than a whole number still fits its line and
    // must not lose its end to an ellipsis.
    QFont font;
    font.setPixelSize(11);
    const int c = 160;
    for (const char* name : {"piano 1.mp3", "01 Intro.wav", "Rain on the roof.flac", "Symphony No. 5.ogg", "a.mp3",
                             "Wind & Waves.m4a", "take 7 (live).aiff", "ffffiiiilll.opus"}) {
        PhotoThumbnailCell cell;
        cell.item = PhotoThumbnail::create(solid(100, 100, kRed), "/music/x", name, "", "", "");
        cell.Visible(true);
        cell.Update(c, false);
        ASSERT_LT(QFontMetricsF(font).horizontalAdvance(name), c - 10) << name;

        // The same name drawn whole by itself, in the cell's font and colours.
        QImage whole(c, c, QImage::Format_ARGB32_Premultiplied);
        whole.fill(kCard);
        {
            QPainter p(&whole);
            p.setFont(font);
            p.setPen(QColor::fromRgb(PhotoThumbnailCell::kText));
            p.drawText(10, c - 5, QString::fromUtf8(name));
        }
        const QImage drawn = inkIn(cell.Image(false), c - 17, c, kCard);
        ASSERT_FALSE(drawn.isNull()) << name;
        const QImage expected = inkIn(whole, c - 17, c, kCard);
        EXPECT_EQ(drawn.width(), expected.width()) << name;
        EXPECT_TRUE(drawn == expected) << name;
    }
}

TEST(CoverCell, ScreensAtTwiceTheScaleGetLooksOfTwiceThePixels)
{
    PhotoThumbnailCell cell = cellWith(solid(600, 600, kRed));
    cell.setDevicePixelRatio(2.0);
    cell.UnderMouse = true;
    cell.Visible(true);
    cell.Update(150, false);
    const QImage look = cell.Image(false);
    EXPECT_EQ(look.size(), QSize(300, 300));
    EXPECT_EQ(look.devicePixelRatio(), 2.0);
    EXPECT_EQ(cell.Image(true).size(), QSize(300, 300));
    // The info button at (3, 3): the double-size picture, pixel for pixel where it is opaque.
    const QImage sharp = Resources::whiteinfo(2.0).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(sharp.width(), 2 * Resources::whiteinfo().width());
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            if (qAlpha(sharp.pixel(x, y)) == 255) {
                ASSERT_EQ(look.pixel(6 + x, 6 + y), sharp.pixel(x, y)) << x << "," << y;
            }
    // The cover takes the same place as at the plain scale (100 x 100 at (25, 0)), in twice the pixels.
    EXPECT_EQ(look.pixel(49, 100), kCard);
    EXPECT_EQ(look.pixel(50, 100), kRed);
    EXPECT_EQ(look.pixel(249, 199), kRed);
    EXPECT_EQ(look.pixel(250, 100), kCard);
    EXPECT_EQ(look.pixel(150, 200), kCard);
}
