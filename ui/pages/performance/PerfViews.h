#pragma once

#include <span>
#include <string>

#include "ui/layout/Pages.h"

namespace vtl {

// "CPU", "Memory", "GPU", "NPU", "Disk", "Network", "Power", "Thermals".
const char* perfViewLabel(PerfView view);

// The history-store keys whose samples chart a sub-view, in drawing order:
// none for the NPU, two for the byte rates (read and write, receive and
// send), one for every other sub-view.
std::span<const std::string> perfViewSeriesKeys(PerfView view);

// Byte-rate sub-views are drawn against their own largest sample rather than
// a fixed full scale.
bool perfViewIsByteRate(PerfView view);

}  // namespace vtl
