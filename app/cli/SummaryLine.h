#pragma once

#include <string>

#include "core/SystemSnapshot.h"

namespace vtl::cli {

// One line of the running summary: time, CPU, memory, disk and network rates,
// battery, hottest sensor, process count.
std::string summaryLine(const SystemSnapshot& snapshot);

// Whole-machine figures shared by the summary and the reports. A value with
// no Available source is Unavailable.
MetricValue<std::uint64_t> totalDiskRead(const SystemSnapshot& snapshot);
MetricValue<std::uint64_t> totalDiskWrite(const SystemSnapshot& snapshot);
MetricValue<std::uint64_t> totalNetworkReceive(const SystemSnapshot& snapshot);
MetricValue<std::uint64_t> totalNetworkTransmit(const SystemSnapshot& snapshot);
MetricValue<double> hottestSensor(const SystemSnapshot& snapshot);

}  // namespace vtl::cli
