/*
 * Renders toolbar images and looks at their pixels. Template data, and a picture marked as
 * template, take the palette's button text colour, while a plain picture keeps its own. Data that
 * is empty or cut short renders without a visible pixel.
 */
#include <gtest/gtest.h>

#include "app/Resources.h"
#include "toolbar/ui/ToolbarImage.h"

namespace {

// Every pixel that is drawn at all has the given colour (ignoring antialiased alpha).
bool drawnPixelsAre(const QImage& image, const QColor& colour, int* drawn)
{
    *drawn = 0;
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            ++*drawn;
            // A difference of 2 per channel is allowed for rounding: for a red of 200, values from
            // 198 to 202 pass.
            if (qAbs(c.red() - colour.red()) > 2 || qAbs(c.green() - colour.green()) > 2
                || qAbs(c.blue() - colour.blue()) > 2)
                return false;
        }
    }
    // An image with nothing drawn also ends here, with a count of 0, so callers have to check the
    // count as well.
    return true;
}

} // namespace

TEST(ToolbarImage, TemplatesTakeThePalettesColourAndPicturesKeepTheirs)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(200, 30, 30));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));

    const ToolbarImage play = ToolbarImage::fromTemplateData(Resources::MediaPlayButtonTemplate(), QSize(15, 14));
    int drawn = 0;
    // At a pixel ratio of 2 the 15 by 14 image becomes 30 by 28 pixels.
    const QImage normal = play.render(palette, QIcon::Normal, 2.0);
    EXPECT_EQ(normal.size(), QSize(30, 28)) << "drawn sharp on a high-density screen";
    EXPECT_TRUE(drawnPixelsAre(normal, QColor(200, 30, 30), &drawn));
    EXPECT_GT(drawn, 20);
    EXPECT_TRUE(drawnPixelsAre(play.render(palette, QIcon::Disabled), QColor(120, 120, 120), &drawn));
    EXPECT_GT(drawn, 5);

    // The merge-on picture is not a template: its colours stay.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(10, 160, 40));
    const ToolbarImage coloured = ToolbarImage::fromPicture(picture, QSize(8, 8), false);
    EXPECT_TRUE(drawnPixelsAre(coloured.render(palette), QColor(10, 160, 40), &drawn));
    // The picture is opaque all over and rendered at its own size, so all 8 by 8 pixels must
    // count.
    EXPECT_EQ(drawn, 64);
    // A picture marked as template is tinted like the SVG templates.
    const ToolbarImage tinted = ToolbarImage::fromPicture(picture, QSize(8, 8), true);
    EXPECT_TRUE(drawnPixelsAre(tinted.render(palette), QColor(200, 30, 30), &drawn));
    EXPECT_EQ(drawn, 64);
}

TEST(ToolbarImage, MissingResourceDrawsNothing)
{
    const ToolbarImage missing = ToolbarImage::fromTemplateData(QByteArray(), QSize(14, 14));
    int drawn = 0;
    // The colour passed here does not matter, as no pixel should get as far as the comparison.
    EXPECT_TRUE(drawnPixelsAre(missing.render(QPalette()), Qt::black, &drawn));
    EXPECT_EQ(drawn, 0);
    const ToolbarImage broken = ToolbarImage::fromTemplateData("<svg", QSize(14, 14));
    EXPECT_TRUE(drawnPixelsAre(broken.render(QPalette()), Qt::black, &drawn));
    EXPECT_EQ(drawn, 0);
}
