#pragma once

#include <vector>

#include "analysis/Insight.h"
#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/performance/RailData.h"

namespace vtl {


// The cards (from the frame's rail data), the top processes and the first
// insights of `active` (most severe first); records the cards into `layout`.
void DrawSummaryPage(IDrawSurface& surface, FrameLayout& layout, const SystemSnapshot& snapshot,
                     const RailData& railData, const std::vector<Insight>& active);

}  // namespace vtl
