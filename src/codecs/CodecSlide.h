#pragma once
#include <QRect>

// Where the codec panel and its neighbours go when the panel slides out of the main window's left edge or back
// in. Each target is computed from the control's present rectangle, so a window resized in between keeps the
// right edges of the top bar and the views where they are.
namespace CodecSlide {

struct Rects {
    QRect TopBar;             // the bar across the top, right of the panel
    QRect CoverPanel;         // the views (drop view, cover grid, list)
    QRect CodecPanel;         // the panel itself, 170 wide
    QRect ToolbarButtonUtils; // the bottom bar's utility button
};

inline constexpr int PanelWidth = 170;
inline constexpr int NeighbourLeft = 169;    // left of the top bar and the views while the panel shows
inline constexpr int ViewsTop = 36;          // top of the views
inline constexpr int UtilsShownLeft = 176;   // left of the utility button while the panel shows
inline constexpr int UtilsHiddenLeft = 50;   // … and while it is hidden
inline constexpr int UtilsWidthChange = 176; // the button is this much wider while the panel is hidden

// The panel's place once shown: the panel at the left edge and its neighbours beside it.
Rects shownTargets(const Rects& now);
// Once hidden: the panel wholly left of the window, its neighbours stretched into the freed space.
Rects hiddenTargets(const Rects& now);

} // namespace CodecSlide
