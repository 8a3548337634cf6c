#include "app/ViewColours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace ViewColours {

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb(), b = to.toRgb();
    const auto channel = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// A little above the ratios asked for, so that rounding to whole colour steps never takes a colour below them.
constexpr double kTextRatio = 4.6;
constexpr double kMarkRatio = 3.2;

// The dark look of the views.
const QColor kSurface(0x54, 0x54, 0x54);
const QColor kRowBody(0x6b, 0x6b, 0x6b);

} // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withContrast(const QColor& colour, const QColor& against, double ratio)
{
    if (contrast(colour, against) >= ratio)
        return colour.toRgb();
    const QColor white(Qt::white), black(Qt::black);
    const bool lighter = luminance(colour) >= luminance(against);
    // Towards the side the colour lies on, unless even its end cannot give the ratio.
    const QColor& end =
        (lighter ? contrast(white, against) >= ratio : contrast(black, against) < ratio) ? white : black;
    for (int step = 1; step <= 64; ++step) {
        const QColor c = mix(colour, end, step / 64.0);
        if (contrast(c, against) >= ratio)
            return c;
    }
    return end;
}

Scheme forPalette(const QPalette& palette)
{
    Scheme s;
    s.surface = kSurface;

    RowLook& row = s.row;
    row.body = kRowBody;
    row.topLine = mix(kRowBody, Qt::white, 0.25);
    row.bottomLine = mix(kRowBody, Qt::black, 0.25);
    row.text = QColor(Qt::white);
    row.textCopy = mix(kRowBody, Qt::black, 0.45);
    row.focus = row.text;

    // The selected row: the theme's highlight made light enough to stand out from the others, under dark text.
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    RowLook& selected = s.selectedRow;
    selected.body = withContrast(mix(highlight, Qt::white, 0.35), kRowBody, kMarkRatio);
    selected.topLine = mix(selected.body, Qt::white, 0.3);
    selected.bottomLine = mix(selected.body, Qt::black, 0.2);
    selected.text = withContrast(mix(highlight, Qt::black, 0.8), selected.body, kTextRatio);
    selected.textCopy = mix(selected.body, Qt::white, 0.45);
    selected.focus = selected.text;

    s.dropText = withContrast(QColor(0x82, 0x82, 0x82), kSurface, kTextRatio);
    s.dropTextCopy = QColor(0x32, 0x32, 0x32);
    s.gridSelection = withContrast(selected.body, kSurface, kMarkRatio);
    // The ring lies on the surface, clear of the selection's frame, in the current row's outline colour.
    s.gridFocus = withContrast(row.focus, kSurface, kMarkRatio);
    s.countText = withContrast(QColor(0xa3, 0xa3, 0xa3), kTopBarTop, kTextRatio);
    return s;
}

} // namespace ViewColours
