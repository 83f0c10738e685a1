#pragma once

#include <array>

#include "ui/draw/Geometry.h"
#include "ui/layout/Pages.h"

namespace vtl {

// The geometry of one frame. The fixed rectangles follow from the page and
// the window size; the pages fill in the regions they draw (Summary cards,
// the Processes view toggle, filter field and column headers) so that
// clicks test what was last drawn. Rectangles a page does not use stay all
// zero.
struct FrameLayout {
    RectF navRail;
    RectF content;
    RectF perfRail;
    RectF statusBar;
    std::array<RectF, 9> tabs{};
    std::array<RectF, 8> perfButtons{};
    std::array<RectF, 8> summaryCards{};
    int summaryCardCount = 0;
    RectF processViewToggle;
    RectF processFilterField;
    std::array<RectF, 8> processColumns{};
    int processColumnCount = 6;  // the headers drawn; a narrower table leaves the last ones out
    RectF historyPanel;
    RectF historyPlot;
    std::array<RectF, 4> historyRangeButtons{};
    // Saves the chart and its numbers; left of the live/paused label.
    RectF historyExportButton;
    // The line above the history panel that tells where an export went,
    // and its "Open file location" button; filled in while it is drawn.
    RectF exportOpenButton;
};

FrameLayout ComputeLayout(Page page, float width, float height);

}  // namespace vtl
