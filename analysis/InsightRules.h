#pragma once

#include <cstdint>
#include <vector>

#include "analysis/FrameHistory.h"
#include "analysis/Insight.h"
#include "analysis/InsightThresholds.h"
#include "analysis/ProcessSightings.h"
#include "analysis/SignalFrame.h"

namespace vtl {

// Runs the nine rules in catalogue order (sustained CPU, critical CPU,
// memory pressure, memory growth, disk busy, network, thermal, battery
// drain, process launch) and returns the insights that fired, in that order.
// `current` is the frame of this evaluation, already the newest frame of
// `history`; `now` is the evaluation time in ticks. Deterministic and
// stateless: the same inputs give the same insights.
std::vector<Insight> evaluateRules(const InsightThresholds& thresholds, const SignalFrame& current,
                                   const FrameHistory& history, const ProcessSightings& sightings, std::int64_t now);

}  // namespace vtl
