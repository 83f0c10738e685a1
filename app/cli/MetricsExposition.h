#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Insight.h"
#include "core/SystemSnapshot.h"

// What vantrel-cli --serve answers to GET /metrics: one snapshot and the
// active insights in the Prometheus text format. Names carry the "vantrel_"
// prefix and their base unit; instances are labels (core, adapter, disk,
// volume, interface, sensor). A value that is not Available is never
// written as a number: vantrel_metric_status says why it is missing.
// Per-process series are not exported; their number has no bound. Per-service
// series are (their number is that of the units), for the services measured
// on their own, unless `serviceSeries` is false.

namespace vtl::cli {

inline constexpr const char* kExpositionContentType = "text/plain; version=0.0.4; charset=utf-8";

// `nowSteadyNs` is the monotonic clock at the scrape, for the snapshot's age.
std::string renderMetricsExposition(const SystemSnapshot& snapshot, const std::vector<Insight>& insights,
                                    std::int64_t nowSteadyNs, bool serviceSeries = true);

}  // namespace vtl::cli
