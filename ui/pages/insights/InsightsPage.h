#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/Insight.h"
#include "ui/pages/insights/AlertsSection.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {

struct InsightLinkRegion {
    RectF rect;
    std::string category;
};

struct InsightExportRegion {
    RectF rect;
    std::string id;
};

// The insight titles the last frame showed, each a link to its domain, the
// "Export" button on each title line, and the alert level's button.
struct InsightsPageState {
    std::vector<InsightLinkRegion> insightRegions;
    std::vector<InsightExportRegion> exportRegions;
    std::optional<RectF> alertChoice;  // none while scrolled out of view
};

// Every insight of `list` (the active set, most severe first) as a card,
// then the recent alerts, scrolled, under a header row with the alert
// level's button.
void DrawInsightsPage(IDrawSurface& surface, const FrameLayout& layout, const std::vector<Insight>& list,
                      const AlertsView& alerts, InsightsPageState& page, ScrollState& scroll);

// The scroll offset that brings the card of `id` to the top of the list,
// for a page `width` wide; none when it is not in `list`.
std::optional<float> insightCardOffset(const std::vector<Insight>& list, const std::string& id, float width);

}  // namespace vtl
