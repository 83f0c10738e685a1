#pragma once

#include <cstdint>

#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/layout/NavigationState.h"

namespace vtl {

class HistoryStore;
class HistoryReads;

// The history chart's window: live (ending now) or paused around a centre,
// and a drag in progress across the plot.
struct HistoryViewState {
    std::int64_t historySpanMs = 600'000;
    std::int64_t historyCentre = 0;  // 100 ns ticks since 1970
    bool historyLive = true;
    bool dragging = false;
    int dragLastX = 0;
};

// The chart of `view`'s series from `store` (asked through `reads`) over the
// window `historyView` gives at `nowTicks` (100 ns since 1970), with the
// events of the window and a read-out where the pointer hovers.
void DrawHistoryView(IDrawSurface& surface, const FrameLayout& layout, PerfView view,
                     const HistoryViewState& historyView, const PointerState& pointer, const HistoryStore& store,
                     HistoryReads& reads, std::int64_t nowTicks);

}  // namespace vtl
