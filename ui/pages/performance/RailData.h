#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "core/SystemSnapshot.h"
#include "ui/layout/Pages.h"

// The Performance rail's data: one ten-minute sparkline history per sub-view
// and the values of the rail buttons, the measurements of the snapshot the
// window shows. The frame (Ui) takes them at each display tick, so the rail
// and the Summary cards read the same figures, and a figure only ever shows
// something that was measured. UI thread only.

namespace vtl {

class HistoryStore;

// Points of one sparkline history (ten minutes, averaged down).
inline constexpr std::size_t kRailHistoryPoints = 120;

struct RailData {
    // Indexed by PerfView, oldest first, at most kRailHistoryPoints each; the
    // NPU's stays empty. Disk and Network hold bytes per second (read plus
    // write, receive plus send), the others their metric's own unit.
    std::array<std::deque<double>, perfViewCount> histories{};

    MetricValue<double> cpu;      // total utilisation, percent
    MetricValue<double> memory;   // memory load, percent
    MetricValue<double> gpu;      // the busiest adapter's utilisation, percent
    MetricValue<double> battery;  // charge, percent
    MetricValue<double> thermal;  // the hottest sensor, degrees Celsius

    const std::deque<double>& history(PerfView view) const { return histories[static_cast<std::size_t>(view)]; }

    // Replaces every history with the last ten minutes before nowTicks
    // (100 ns since 1970).
    void refreshHistories(const HistoryStore& store, std::int64_t nowTicks);
    // Takes the snapshot's measurements, each with its status.
    void take(const SystemSnapshot& snapshot);
};

// Full scale of a sub-view's sparkline: 100 for percentages and degrees; for
// the byte rates the largest sample shown, at least 1, so real traffic fills
// the height instead of pinning the line to the top edge.
double railSparklineScale(PerfView view, const std::deque<double>& history);

}  // namespace vtl
