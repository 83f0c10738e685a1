#pragma once

#include <cstdint>

namespace vtl {

// Whether a measured number is real. The numeric values are stored and
// compared, so they never change.
enum class MetricStatus : std::uint8_t {
    Available = 0,
    Unavailable = 1,
    NotSupported = 2,
    PermissionDenied = 3,
    ProviderError = 4,
    Stale = 5,
};

// Display name of a status; "Unknown" for any byte outside 0..5.
const char* metricStatusName(MetricStatus status);

}  // namespace vtl
