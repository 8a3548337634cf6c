/*
 * Computes both ends of the slide; widths change relative to the given rectangles, so these must
 * be in the opposite state, or the neighbours shrink or grow twice.
 */
#include "codecs/CodecSlide.h"

namespace CodecSlide {

Rects shownTargets(const Rects& now)
{
    return {
        QRect(NeighbourLeft, 0, now.TopBar.width() - NeighbourLeft, now.TopBar.height()),
        QRect(NeighbourLeft, ViewsTop, now.CoverPanel.width() - NeighbourLeft, now.CoverPanel.height()),
        QRect(0, 0, now.CodecPanel.width(), now.CodecPanel.height()),
        QRect(UtilsShownLeft, now.ToolbarButtonUtils.top(), now.ToolbarButtonUtils.width() - UtilsWidthChange,
              now.ToolbarButtonUtils.height()),
    };
}

Rects hiddenTargets(const Rects& now)
{
    // The utility button's left drops by 126 while its width grows by 176, so its right edge moves
    // 50 to the right.
    return {
        QRect(0, 0, now.TopBar.width() + NeighbourLeft, now.TopBar.height()),
        QRect(0, ViewsTop, now.CoverPanel.width() + NeighbourLeft, now.CoverPanel.height()),
        QRect(-PanelWidth, 0, now.CodecPanel.width(), now.CodecPanel.height()),
        QRect(UtilsHiddenLeft, now.ToolbarButtonUtils.top(), now.ToolbarButtonUtils.width() + UtilsWidthChange,
              now.ToolbarButtonUtils.height()),
    };
}

} // namespace CodecSlide
