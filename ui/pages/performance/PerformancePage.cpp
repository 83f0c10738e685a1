#include "ui/frame/Ui.h"
#include "ui/pages/performance/SubViewLines.h"

namespace vtl {

void Ui::DrawPerformancePage(const FrameLayout& layout, const SystemSnapshot& snapshot) {
    PerfTextCursor cursor{renderer.surface(), layout.content};
    switch (state.perfView) {
    case PerfView::Cpu: DrawCpuLines(cursor, snapshot.cpu); break;
    case PerfView::Memory: DrawMemoryLines(cursor, snapshot.memory); break;
    case PerfView::Gpu: DrawGpuLines(cursor, snapshot.gpus); break;
    case PerfView::Npu: DrawNpuLines(cursor); break;
    case PerfView::Disk: DrawDiskLines(cursor, snapshot.storage); break;
    case PerfView::Network: DrawNetworkLines(cursor, snapshot.network); break;
    case PerfView::Power: DrawPowerLines(cursor, snapshot.power); break;
    case PerfView::Thermals: DrawThermalLines(cursor, snapshot.thermals); break;
    }
    DrawHistoryView(layout, snapshot);
}

}  // namespace vtl
