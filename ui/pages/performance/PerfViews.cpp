/*
 * Maps each sub-view to its label, its history-store keys and its kind of scale. The tables are
 * indexed by the enumerator's value, so a new or moved PerfView needs its entry at the same
 * position in both.
 */
#include "ui/pages/performance/PerfViews.h"

#include <array>

namespace vtl {

namespace {

bool known(PerfView view) {
    auto index = static_cast<int>(view);
    return index >= 0 && index < perfViewCount;
}

}  // namespace

const char* perfViewLabel(PerfView view) {
    static constexpr std::array<const char*, perfViewCount> labels = {"CPU",  "Memory",  "GPU",   "NPU",
                                                                      "Disk", "Network", "Power", "Thermals"};
    return known(view) ? labels[static_cast<std::size_t>(view)] : "";
}

// Each range is a first index and a count into the flat key list: Disk, at position 4, has {3, 2}
// and yields "disk.read" and "disk.write", while the NPU's count of 0 yields an empty span. The
// span points into the static array, so it stays valid after the call.
std::span<const std::string> perfViewSeriesKeys(PerfView view) {
    // Built once: the rail and the history view query with these every frame.
    static const std::array<std::string, 10> keys = {"cpu.total", "mem.pressure", "gpu.util",      "disk.read",
                                                     "disk.write", "net.rx",      "net.tx",        "power.battery",
                                                     "thermal.max", ""};
    static constexpr struct {
        std::size_t first;
        std::size_t count;
    } ranges[perfViewCount] = {{0, 1}, {1, 1}, {2, 1}, {9, 0}, {3, 2}, {5, 2}, {7, 1}, {8, 1}};
    if (!known(view)) return {};
    const auto& range = ranges[static_cast<std::size_t>(view)];
    return std::span<const std::string>(keys).subspan(range.first, range.count);
}

bool perfViewIsByteRate(PerfView view) { return view == PerfView::Disk || view == PerfView::Network; }

}  // namespace vtl
