#pragma once

#include <array>
#include <string>

#include "core/SystemSnapshot.h"
#include "ui/layout/Pages.h"
#include "ui/pages/performance/RailData.h"

namespace vtl {

// What one Summary card says: its title, the large value, the small line at
// the bottom (empty for none) and the Performance sub-view whose sparkline it
// shows and which a click opens.
struct SummaryCard {
    std::u16string title;
    std::u16string value;
    std::u16string secondary;
    PerfView view = PerfView::Cpu;
    bool sparkline = true;
};

inline constexpr std::size_t summaryCardCount = 8;

// The eight cards in grid order (CPU, memory, GPU, storage; network, power,
// thermals, NPU) from the snapshot and the rail's shown values, so a card and
// the Performance rail agree within one frame.
std::array<SummaryCard, summaryCardCount> summaryCards(const SystemSnapshot& snapshot, const RailData& rail);

}  // namespace vtl
