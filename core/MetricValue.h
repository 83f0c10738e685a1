#pragma once

#include <cstdint>

#include "core/MetricStatus.h"

namespace vtl {

// A measured number together with whether it is real. The value means
// something only while the status is Available; otherwise it stays zero.
template <typename T>
struct MetricValue {
    MetricStatus status = MetricStatus::Unavailable;
    T value{};

    bool available() const { return status == MetricStatus::Available; }

    static MetricValue of(T measured) { return {MetricStatus::Available, measured}; }
    static MetricValue missing(MetricStatus why) { return {why, T{}}; }
};

}  // namespace vtl
