#pragma once

#include <string>
#include <vector>

#include "ui/draw/DrawSurface.h"
#include "ui/frame/FrameLayout.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {

class InsightEngine;

struct InsightLinkRegion {
    RectF rect;
    std::string category;
};

// The insight titles the last frame showed, each a link to its domain.
struct InsightsPageState {
    std::vector<InsightLinkRegion> insightRegions;
};

// Every active insight of `engine` as a card, scrolled.
void DrawInsightsPage(IDrawSurface& surface, const FrameLayout& layout, const InsightEngine& engine,
                      InsightsPageState& page, ScrollState& scroll);

}  // namespace vtl
