#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "core/MetricValue.h"
#include "core/TelemetryRecords.h"

// Whole-machine figures from per-device values (all disks, all interfaces,
// all sensors). Only Available values count; with none, the result is empty
// rather than a zero that would read as a measurement.

namespace vtl {

template <typename Item>
std::optional<std::uint64_t> sumAvailable(const std::vector<Item>& items,
                                          MetricValue<std::uint64_t> Item::*field) {
    std::optional<std::uint64_t> sum;
    for (const Item& item : items) {
        const MetricValue<std::uint64_t>& value = item.*field;
        if (value.available()) sum = sum.value_or(0) + value.value;
    }
    return sum;
}

// The interfaces whose traffic is the machine's: all but the virtual ones.
inline std::vector<NetworkInterfaceMetrics> physicalInterfaces(const std::vector<NetworkInterfaceMetrics>& all) {
    std::vector<NetworkInterfaceMetrics> physical;
    std::copy_if(all.begin(), all.end(), std::back_inserter(physical),
                 [](const NetworkInterfaceMetrics& nic) { return !nic.isVirtual; });
    return physical;
}

// The maximum starts at 0, so negative readings count as 0.
template <typename Item>
std::optional<double> maxAvailable(const std::vector<Item>& items, MetricValue<double> Item::*field) {
    std::optional<double> maximum;
    for (const Item& item : items) {
        const MetricValue<double>& value = item.*field;
        if (value.available()) maximum = std::max(maximum.value_or(0.0), value.value);
    }
    return maximum;
}

}  // namespace vtl
