/*
 * Lays out the Summary page: a grid of cards, the busiest processes, then a short excerpt of the
 * active insights. The card texts come ready from summaryCards and their sparklines from the
 * rail's history; the card rectangles are stored in the layout. Below the grid a running y carries
 * the position from one block to the next, so fewer processes move the insights up, and both lists
 * stop when the content area runs out.
 */
#include "ui/pages/summary/SummaryPage.h"

#include <algorithm>
#include <cstdio>

#include "analysis/TopProcesses.h"
#include "ui/draw/Graphics.h"
#include "ui/pages/insights/InsightCard.h"
#include "ui/pages/summary/SummaryCards.h"
#include "ui/text/FormatBounded.h"
#include "ui/text/TextCut.h"

namespace vtl {

namespace {

constexpr float cardHeight = 110;
// From one card's top to the next row's: the height of 110 plus a gap of 12.
constexpr float cardPitchY = 122;
constexpr float narrowestCard = 160;
constexpr std::size_t topProcessRows = 8;
constexpr std::size_t processNameUnits = 127;
constexpr std::size_t excerptInsights = 3;

// A null sparkline means the card has none.
void DrawSummaryCard(IDrawSurface& surface, const RectF& rect, const SummaryCard& card,
                     const std::deque<double>* sparkline) {
    surface.fillRect(rect, PaletteSlot::Panel);
    surface.outlineRect(rect, PaletteSlot::Border, 1.0f);
    const float l = rect.left;
    const float t = rect.top;
    const float r = rect.right;
    const float b = rect.bottom;
    surface.drawText(card.title, {l + 8, t + 4, r - 8, t + 20}, TextStyle::Small, PaletteSlot::TextDim);
    surface.drawText(card.value, {l + 8, t + 20, r - 8, t + 46}, TextStyle::Heading, PaletteSlot::Text);
    if (!card.secondary.empty()) {
        surface.drawText(card.secondary, {l + 8, b - 20, r - 8, b - 4}, TextStyle::Small, PaletteSlot::TextDim);
    }
    // The small line starts 20 above the bottom edge, so 24 keeps the plot clear of it; without
    // that line the plot may run almost to the border.
    const float margin = card.secondary.empty() ? 6 : 24;
    // Draws only if more than 12 of height is left for the plot. A card 110 high leaves 36 with a
    // small line and 54 without.
    if (sparkline && b - margin > t + 50 + 12) {
        DrawSparkline(surface, {l + 8, t + 50, r - 8, b - margin}, *sparkline,
                      railSparklineScale(card.view, *sparkline), PaletteSlot::Series);
    }
}

std::u16string processRow(const ProcessInfo& process) {
    // Holds the dashes unless a reading overwrites them; snprintf cuts at the buffer's size, so an
    // odd value cannot run past it.
    char cpu[16] = "  -- ";
    if (process.cpuPercent.available()) std::snprintf(cpu, sizeof cpu, "%5.1f %%", process.cpuPercent.value);
    const double mib = process.workingSetBytes.available()
                           ? static_cast<double>(process.workingSetBytes.value) / 1048576.0
                           : 0.0;
    std::u16string row = formatBounded<220>("%6u  %s  %10.1f MiB  ", process.pid, cpu, mib);
    // The name is appended after the bounded formatting, so it has its own limit and takes nothing
    // from the numbers' 220.
    row += process.name.empty() ? u"<unknown>" : cutUtf16(shownUtf16(process.name, processNameUnits), processNameUnits);
    return row;
}

}  // namespace

void DrawSummaryPage(IDrawSurface& surface, FrameLayout& layout, const SystemSnapshot& snapshot,
                     const RailData& railData, const std::vector<Insight>& active) {
    const RectF& content = layout.content;
    const float L = content.left;
    const float T = content.top;
    const float R = content.right;
    const float B = content.bottom;

    // Four columns with a margin of 10 on either side and 10 between them;
    // the grid keeps a readable width and runs past a narrow window's edge.
    const float width = std::max((R - L - 50) * 0.25f, narrowestCard);
    const auto cards = summaryCards(snapshot, railData);
    for (std::size_t k = 0; k < cards.size(); ++k) {
        // Cards fill rows of four. In a content area 1010 wide each is (1010 - 50) / 4 = 240 wide,
        // so card 5 is in column 1 of row 1, at L + 260 and T + 132. An area 600 wide would give
        // 137.5, and the minimum of 160 applies.
        const float column = static_cast<float>(k % 4);
        const float row = static_cast<float>(k / 4);
        const float left = L + 10 + column * (width + 10);
        const float top = T + 10 + row * cardPitchY;
        const RectF rect{left, top, left + width, top + cardHeight};
        layout.summaryCards[k] = rect;
        DrawSummaryCard(surface, rect, cards[k], cards[k].sparkline ? &railData.history(cards[k].view) : nullptr);
    }
    // Tells readers of the layout how many of its card rectangles this frame filled.
    layout.summaryCardCount = static_cast<int>(cards.size());

    // The second card row ends at T + 242, so this fixed offset depends on the card height and
    // pitch; changing either means moving the heading and the list start below.
    surface.drawText(u"TOP PROCESSES (CPU) - click Performance > Processes for the full list",
                     {L + 10, T + 246, R - 10, T + 268}, TextStyle::Body, PaletteSlot::Accent);
    float y = T + 272;
    for (const ProcessInfo& process :
         selectTopProcesses(snapshot.processes, topProcessRows, ProcessOrder::ByCpuDescending)) {
        surface.drawText(processRow(process), {L + 10, y, R - 10, y + 20}, TextStyle::Body, PaletteSlot::Text);
        y += 20;
        // Checked after drawing, so at least one process appears however low the window is.
        if (y > B - 10) break;
    }

    surface.drawText(u"INSIGHTS - full list on the Insights page", {L + 10, y + 8, R - 10, y + 30}, TextStyle::Body,
                     PaletteSlot::Accent);
    y += 34;
    const RectF excerpt{L + 10, y, R - 10, B - 6};
    for (std::size_t i = 0; i < active.size() && i < excerptInsights; ++i) {
        // Less than 20 of height is too little to begin another card.
        if (y > B - 20) break;
        // The returned value is taken as the position below the card just drawn, and 4 is added as
        // the gap before the next.
        y = static_cast<float>(DrawInsightCard(surface, active[i], excerpt, y, excerpt.bottom, false)) + 4;
    }
    // Depends on the list itself, not on what was drawn: insights that found no room must not be
    // reported as calm.
    if (active.empty()) {
        surface.drawText(u"no active insights - the system looks calm", {L + 10, y, R - 10, y + 20}, TextStyle::Body,
                         PaletteSlot::TextDim);
    }
}

}  // namespace vtl
