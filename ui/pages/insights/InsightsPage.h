#pragma once

#include <string>
#include <vector>

#include "analysis/Insight.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {


struct InsightLinkRegion {
    RectF rect;
    std::string category;
};

// The insight titles the last frame showed, each a link to its domain.
struct InsightsPageState {
    std::vector<InsightLinkRegion> insightRegions;
};

// Every insight of `list` (the active set, most severe first) as a card,
// scrolled.
void DrawInsightsPage(IDrawSurface& surface, const FrameLayout& layout, const std::vector<Insight>& list,
                      InsightsPageState& page, ScrollState& scroll);

}  // namespace vtl
