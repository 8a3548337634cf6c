/*
 * Checks how ScalePicture stretches a QImage to a requested size, using synthetic pictures whose
 * pixels can be predicted. The cases cover a null image, a change of aspect ratio, an unchanged
 * size, transparency, and strong reductions measured against Qt's own smooth scaling. Each test
 * builds its own source, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "app/ScalePicture.h"

#include <algorithm>
#include <cstdlib>

using globalFunctions::ScalePicture;

TEST(ScalePicture, NullGivesNull) { EXPECT_TRUE(ScalePicture(QImage(), 128, 128).isNull()); }

TEST(ScalePicture, StretchesTheWholeSourceWithoutBars)
{
    // 300 x 200: left half red, right half blue.
    QImage source(300, 200, QImage::Format_RGB32);
    source.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 200; ++y)
        for (int x = 150; x < 300; ++x)
            source.setPixel(x, y, qRgb(0, 0, 255));
    const QImage out = ScalePicture(source, 128, 128);
    ASSERT_EQ(out.size(), QSize(128, 128));
    EXPECT_TRUE(out.hasAlphaChannel());
    // Corners keep the source's colours: no letterbox, no crop.
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(0, 127), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(127, 0), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(127, 127), qRgb(0, 0, 255));
    // The colour edge at source column 150 lands on output column 64. Column 60 maps to about 140
    // (60 * 300 / 128) and column 68 to about 159, so both samples stay clear of the blended edge.
    EXPECT_EQ(out.pixel(60, 64), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(68, 64), qRgb(0, 0, 255));
    EXPECT_EQ(source.size(), QSize(300, 200));
}

TEST(ScalePicture, SameSizeKeepsPixelsAndTransparency)
{
    QImage source(128, 128, QImage::Format_ARGB32);
    // Alpha runs from 0 to 254, so an exact match also rules out a round trip through
    // premultiplied colour, which would lose the colour of nearly transparent pixels.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            source.setPixel(x, y, qRgba(x * 2, y * 2, 7, (x + y) % 256));
    const QImage copy = source;
    const QImage out = ScalePicture(source, 128, 128);
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 5)
            ASSERT_EQ(out.pixel(x, y), source.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(source, copy);
}

TEST(ScalePicture, TransparentHalfStaysTransparentAndKeepsItsColour)
{
    QImage source(256, 256, QImage::Format_ARGB32);
    source.fill(qRgba(0, 255, 0, 255));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x)
            source.setPixel(x, y, qRgba(200, 0, 0, 0));
    const QImage out = ScalePicture(source, 128, 128);
    EXPECT_EQ(qAlpha(out.pixel(10, 10)), 0);
    // qRgb sets alpha to 255, so the mask leaves only the colour to compare.
    EXPECT_EQ(out.pixel(10, 10) & 0xffffff, qRgb(200, 0, 0) & 0xffffff);
    EXPECT_EQ(out.pixel(120, 10), qRgba(0, 255, 0, 255));
}

// A large picture, first brought down by block averages, comes out as the direct smooth stretch would give it.
TEST(ScalePicture, LargePictureComesOutLikeTheDirectStretch)
{
    for (const QSize size : {QSize(3000, 2000), QSize(257, 4000), QSize(1001, 1001)}) {
        SCOPED_TRACE(size.width());
        QImage source(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgba(x * 255 / size.width(), y * 255 / size.height(), (x / 97 + y / 89) % 2 ? 230 : 20,
                                x < size.width() / 2 ? 255 : 60);
        }
        const QImage out = ScalePicture(source, 128, 128);
        ASSERT_EQ(out.size(), QSize(128, 128));
        // Dropping alpha first makes Qt average plain colours; otherwise it would weight them by
        // alpha, and columns at the 255/60 seam would differ.
        const QImage direct = source.convertToFormat(QImage::Format_RGB32)
                                  .scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const QRgb a = out.pixel(x, y), b = direct.pixel(x, y);
                // Only red and green, the smooth ramps, are measured; blue jumps between 20 and
                // 230 from block to block.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))});
            }
        EXPECT_LE(worst, 6);
        // the left half opaque, the right half as transparent as the source
        EXPECT_EQ(qAlpha(out.pixel(5, 64)), 255);
        EXPECT_NEAR(qAlpha(out.pixel(122, 64)), 60, 1);
    }
}
