#pragma once

#include <cstdint>

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/performance/HistoryView.h"
#include "ui/pages/performance/RailData.h"

namespace vtl {

// The rail of sub-views, each button with its eased value and sparkline;
// `selected` is highlighted.
void DrawPerfRail(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                  PerfView selected, const RailData& railData);

// The detail lines of `view`, then its history chart (see DrawHistoryView).
void DrawPerformancePage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                         PerfView view, const HistoryViewState& historyView, const PointerState& pointer,
                         const HistoryStore& store, HistoryReads& reads, std::int64_t nowTicks);

}  // namespace vtl
