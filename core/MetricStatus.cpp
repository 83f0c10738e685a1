/*
 * Turns a status into display text; the switch has no default, so a value that matches no
 * enumerator, such as 6, drops out of it to "Unknown".
 */
#include "core/MetricStatus.h"

namespace vtl {

const char* metricStatusName(MetricStatus status) {
    switch (status) {
        case MetricStatus::Available: return "Available";
        case MetricStatus::Unavailable: return "Unavailable";
        case MetricStatus::NotSupported: return "Not supported";
        case MetricStatus::PermissionDenied: return "Permission denied";
        case MetricStatus::ProviderError: return "Provider error";
        case MetricStatus::Stale: return "Stale";
    }
    return "Unknown";
}

}  // namespace vtl
