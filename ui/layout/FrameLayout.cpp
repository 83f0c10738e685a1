/*
 * Computes a frame's fixed rectangles from the page and the window size alone. The status bar
 * takes the bottom strip, the rails take the left, and content gets what remains. On Performance
 * the history panel sits at the bottom of content, and its buttons are placed from its right edge
 * inwards.
 */
#include "ui/layout/FrameLayout.h"

namespace vtl {

namespace {

constexpr float railWidth = 170;
constexpr float perfRailRight = 360;
constexpr float statusBarHeight = 26;

}  // namespace

FrameLayout ComputeLayout(Page page, float width, float height) {
    FrameLayout layout;
    const float bodyBottom = height - statusBarHeight;
    const bool performance = page == Page::Performance;
    layout.navRail = {0, 0, railWidth, bodyBottom};
    layout.content = {performance ? perfRailRight : railWidth, 0, width, bodyBottom};
    layout.statusBar = {0, bodyBottom, width, height};
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        float top = 10 + 30 * static_cast<float>(i);
        layout.tabs[i] = {8, top, 162, top + 26};
    }
    if (!performance) return layout;

    layout.perfRail = {railWidth, 0, perfRailRight, bodyBottom};
    for (std::size_t k = 0; k < layout.perfButtons.size(); ++k) {
        float top = 6 + 74 * static_cast<float>(k);
        layout.perfButtons[k] = {176, top, 354, top + 68};
    }
    const RectF& content = layout.content;
    // In a 1200 by 800 window content starts at 360 and ends at 774, so the panel is {368, 528,
    // 1192, 766}.
    RectF panel{content.left + 8, content.bottom - 246, content.right - 8, content.bottom - 8};
    layout.historyPanel = panel;
    layout.historyPlot = {panel.left + 56, panel.top + 34, panel.right - 12, panel.bottom - 24};
    for (std::size_t j = 0; j < layout.historyRangeButtons.size(); ++j) {
        // Slots of 56 with a gap of 6: for panel.right 1192 the buttons start at 968, 1024, 1080
        // and 1136.
        float left = panel.right - 224 + 56 * static_cast<float>(j);
        layout.historyRangeButtons[j] = {left, panel.top + 6, left + 56 - 6, panel.top + 26};
    }
    // The 80 left free before the first range button is room for the live/paused label.
    const float exportRight = layout.historyRangeButtons[0].left - 80;
    layout.historyExportButton = {exportRight - 56, panel.top + 6, exportRight, panel.top + 26};
    return layout;
}

}  // namespace vtl
