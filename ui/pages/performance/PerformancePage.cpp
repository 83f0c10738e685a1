/*
 * Draws the selected sub-view's text lines and then its history chart on the same surface, handing
 * each drawing function just its part of the snapshot.
 */
#include "ui/pages/performance/PerformancePage.h"

#include "ui/pages/performance/SubViewLines.h"

namespace vtl {

void DrawPerformancePage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                         PerfView view, const HistoryViewState& historyView, const PointerState& pointer,
                         const HistoryStore& store, HistoryReads& reads, std::int64_t nowTicks) {
    // Only the first two members are given; x and y take their defaults from content, so every
    // call starts again at the top left.
    PerfTextCursor cursor{surface, layout.content};
    switch (view) {
    case PerfView::Cpu: DrawCpuLines(cursor, snapshot.cpu); break;
    case PerfView::Memory: DrawMemoryLines(cursor, snapshot.memory); break;
    case PerfView::Gpu: DrawGpuLines(cursor, snapshot.gpus); break;
    case PerfView::Npu: DrawNpuLines(cursor); break;
    case PerfView::Disk: DrawDiskLines(cursor, snapshot.storage); break;
    case PerfView::Network: DrawNetworkLines(cursor, snapshot.network); break;
    case PerfView::Power: DrawPowerLines(cursor, snapshot.power); break;
    case PerfView::Thermals: DrawThermalLines(cursor, snapshot.thermals); break;
    }
    // The cursor is not passed on, so the chart's place does not depend on how far the lines above
    // ran.
    DrawHistoryView(surface, layout, view, historyView, pointer, store, reads, nowTicks);
}

}  // namespace vtl
