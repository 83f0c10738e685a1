/*
 * Draws the insight cards as one scrolled list and, in the same pass, records the clickable title
 * regions and adds up the content height. Two sums run side by side: y is the scrolled position on
 * screen, height the unscrolled total that sets the scroll range at the end.
 */
#include "ui/pages/insights/InsightsPage.h"

#include "ui/pages/RowRegions.h"
#include "ui/pages/insights/InsightCard.h"

namespace vtl {

void DrawInsightsPage(IDrawSurface& surface, const FrameLayout& layout, const std::vector<Insight>& list,
                      InsightsPageState& page, ScrollState& scroll) {
    const RectF& content = layout.content;
    const RectF view{content.left + 10, content.top + 10, content.right - 10, content.bottom - 6};
    surface.pushClip(view);
    const float offset = scroll.scrollOffset;
    surface.drawText(u"SYSTEM INSIGHTS - deterministic rules with evidence; suggestions are labeled",
                     {view.left, content.top + 10 - offset, view.right, content.top + 30 - offset}, TextStyle::Body,
                     PaletteSlot::TextDim);

    page.insightRegions.clear();
    float y = content.top + 36 - offset;
    // The first card starts 36 below content.top and the view 10 below it, which leaves 26 for the
    // heading.
    float height = 26;
    for (const Insight& insight : list) {
        const float cardHeight = insightCardHeight(insight, view.width());
        // Cards outside the view are not drawn but still measured, so the scroll range covers the
        // whole list.
        if (y + cardHeight >= view.top && y <= view.bottom) {
            DrawInsightCard(surface, insight, {view.left, y, view.right, view.bottom}, y, view.bottom, true);
            // Only the title line is a link, and only where it shows.
            if (auto link = visibleRegion({view.left, y, view.right, y + kInsightLineHeight}, view)) {
                page.insightRegions.push_back({*link, insight.category});
            }
        }
        y += cardHeight + 8;
        height += cardHeight + 8;
    }
    if (list.empty()) {
        surface.drawText(u"no active insights - the system looks calm", {view.left, y, view.right, y + 20},
                         TextStyle::Body, PaletteSlot::TextDim);
        height += 20;
    }
    // The total is known only now, after the offset was used, so a corrected offset shows from the
    // next frame on.
    clampScroll(scroll, height, view);
    surface.popClip();
}

}  // namespace vtl
