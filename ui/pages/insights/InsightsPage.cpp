/*
 * Draws the insight cards and the alert history as one scrolled column and records where its
 * clickable parts ended up. A running y places the pieces, while a parallel height adds up the
 * whole column, visible or not. The regions are rebuilt at each draw, so a click has to be tested
 * against the latest ones. The card offset lookup repeats the same sum of heights and gaps, so a
 * change to the spacing has to reach both.
 */
#include "ui/pages/insights/InsightsPage.h"

#include "ui/draw/Graphics.h"
#include "ui/pages/RowRegions.h"
#include "ui/pages/insights/InsightCard.h"

namespace vtl {

namespace {

constexpr float kCardGap = 8;
constexpr float kHistoryGap = 16;

RectF viewOf(const FrameLayout& layout) {
    const RectF& content = layout.content;
    return {content.left + 10, content.top + 10, content.right - 10, content.bottom - 6};
}

}  // namespace

// Cards of 100 and 60 put the third at 100 + 8 + 60 + 8 = 176. The width must be the one the page
// draws with, its content's less 20, or the heights may differ from those drawn.
std::optional<float> insightCardOffset(const std::vector<Insight>& list, const std::string& id, float width) {
    float offset = 0;
    for (const Insight& insight : list) {
        if (insight.id == id) return offset;
        offset += insightCardHeight(insight, width) + kCardGap;
    }
    return std::nullopt;
}

void DrawInsightsPage(IDrawSurface& surface, const FrameLayout& layout, const std::vector<Insight>& list,
                      const AlertsView& alerts, InsightsPageState& page, ScrollState& scroll) {
    const RectF& content = layout.content;
    const RectF view = viewOf(layout);
    surface.pushClip(view);
    const float offset = scroll.scrollOffset;
    // The header row: the page's contract on the left, the alert level's
    // button on the right; both scroll with the list.
    // One DIP below the view's top, so that the clip leaves its outline whole.
    const RectF button{view.right - kAlertChoiceWidth, content.top + 11 - offset, view.right,
                       content.top + 32 - offset};
    surface.drawText(u"SYSTEM INSIGHTS - deterministic rules with evidence; suggestions are labeled",
                     {view.left, content.top + 10 - offset, button.left - 8, content.top + 30 - offset},
                     TextStyle::Body, PaletteSlot::TextDim);
    DrawAlertChoice(surface, button, alerts.level);
    page.alertChoice = visibleRegion(button, view);

    page.insightRegions.clear();
    page.exportRegions.clear();
    float y = content.top + 36 - offset;
    // At offset 0 the first card starts 26 below the view's top (36 less the view's inset of 10),
    // so the height starts with that much.
    float height = 26;
    for (const Insight& insight : list) {
        const float cardHeight = insightCardHeight(insight, view.width());
        // A card out of view is not drawn and gets no regions, but y and height still advance past
        // it.
        if (y + cardHeight >= view.top && y <= view.bottom) {
            DrawInsightCard(surface, insight, {view.left, y, view.right, view.bottom}, y, view.bottom, true);
            // Only the title line is a link, and only where it shows.
            const RectF exportButton{view.right - 64, y + 1, view.right - 4, y + kInsightLineHeight - 1};
            if (auto link = visibleRegion({view.left, y, exportButton.left - 4, y + kInsightLineHeight}, view)) {
                page.insightRegions.push_back({*link, insight.category});
            }
            // Filled after the card is drawn, so a long title does not show through the button.
            surface.fillRect(exportButton, PaletteSlot::Background);
            surface.outlineRect(exportButton, PaletteSlot::Border, 1.0f);
            DrawLabel(surface, u"Export", exportButton, 8, TextStyle::Small, PaletteSlot::Text);
            if (auto shown = visibleRegion(exportButton, view)) page.exportRegions.push_back({*shown, insight.id});
        }
        y += cardHeight + kCardGap;
        height += cardHeight + kCardGap;
    }
    if (list.empty()) {
        surface.drawText(u"no active insights - the system looks calm", {view.left, y, view.right, y + 20},
                         TextStyle::Body, PaletteSlot::TextDim);
        y += 20;
        height += 20;
    }
    y += kHistoryGap;
    height += kHistoryGap + DrawAlertHistory(surface, view.left, view.right, y, alerts);
    // Comes last because the full height is known only now; the offset used above was copied
    // before it.
    clampScroll(scroll, height, view);
    surface.popClip();
}

}  // namespace vtl
