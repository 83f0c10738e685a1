#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "ui/pages/performance/PerfTextCursor.h"

// The detail lines of each Performance sub-view, drawn from the cursor down.
// Every value is tested for availability first: one that is not measured is
// shown by its status name or "--", never as a number.

namespace vtl {

void DrawCpuLines(PerfTextCursor& cursor, const CpuMetrics& cpu);
void DrawMemoryLines(PerfTextCursor& cursor, const MemoryMetrics& memory);
void DrawGpuLines(PerfTextCursor& cursor, const std::vector<GpuAdapterMetrics>& gpus);
void DrawNpuLines(PerfTextCursor& cursor);
void DrawDiskLines(PerfTextCursor& cursor, const std::vector<DiskMetrics>& disks);
void DrawNetworkLines(PerfTextCursor& cursor, const std::vector<NetworkInterfaceMetrics>& interfaces);
void DrawPowerLines(PerfTextCursor& cursor, const PowerMetrics& power);
void DrawThermalLines(PerfTextCursor& cursor, const std::vector<ThermalSensor>& sensors);

}  // namespace vtl
