#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "core/SystemSnapshot.h"
#include "ui/frame/Pages.h"

// The Performance rail's data: one ten-minute sparkline history per sub-view
// and the current values of the rail buttons, eased toward each snapshot's
// measurements so they glide at frame rate. The frame (Ui) refreshes it
// on every frame that has a snapshot, before anything is drawn, so the rail
// and the Summary cards of the same frame read the same figures. UI thread
// only.

namespace vtl {

class HistoryStore;

// Points of one sparkline history (ten minutes, averaged down).
inline constexpr std::size_t kRailHistoryPoints = 120;

struct RailValue {
    // What the rail prints; moves toward the newest measurement.
    double shown = 0;
    // Whether the measurement behind it is real. When it is not, the value
    // eases toward 0 and must not be printed as a number ("--" instead).
    bool available = false;
};

struct RailData {
    // Indexed by PerfView, oldest first, at most kRailHistoryPoints each; the
    // NPU's stays empty. Disk and Network hold bytes per second (read plus
    // write, receive plus send), the others their metric's own unit.
    std::array<std::deque<double>, perfViewCount> histories{};

    RailValue cpu;      // total utilisation, percent
    RailValue memory;   // memory load, percent
    RailValue gpu;      // the busiest adapter's utilisation, percent
    RailValue npu;      // never measured: always 0, never available
    RailValue battery;  // charge, percent
    RailValue thermal;  // the hottest sensor, degrees Celsius

    const std::deque<double>& history(PerfView view) const { return histories[static_cast<std::size_t>(view)]; }

    // Replaces every history with the last ten minutes before nowTicks
    // (100 ns since 1970).
    void refreshHistories(const HistoryStore& store, std::int64_t nowTicks);
    // Moves each value toward the snapshot's measurement: at once with
    // reduced motion, else by easeToward over the previous frame's duration.
    void easeToward(const SystemSnapshot& snapshot, double frameSeconds, bool reducedMotion);
};

// One easing step: a share of the remaining distance that grows with the
// frame's duration (8 per second, at most all of it), landing exactly on the
// target once within 0.01 of it.
double easeStep(double shown, double target, double frameSeconds);

// Full scale of a sub-view's sparkline: 100 for percentages and degrees; for
// the byte rates the largest sample shown, at least 1, so real traffic fills
// the height instead of pinning the line to the top edge.
double railSparklineScale(PerfView view, const std::deque<double>& history);

}  // namespace vtl
