#pragma once

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/frame/FrameLayout.h"
#include "ui/pages/performance/RailData.h"

namespace vtl {

class InsightEngine;

// The cards (from the frame's rail data), the top processes and the first
// active insights of `engine`; records the cards into `layout`.
void DrawSummaryPage(IDrawSurface& surface, FrameLayout& layout, const SystemSnapshot& snapshot,
                     const RailData& railData, const InsightEngine& engine);

}  // namespace vtl
