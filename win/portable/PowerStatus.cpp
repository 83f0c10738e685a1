/*
 * Builds the power record from the system's status fields, turning sentinel values into missing
 * metrics whose status tells why. A failed call is handled first, then an unknown battery flag,
 * and only then are the charge and the remaining time judged.
 */
#include "win/portable/PowerStatus.h"

namespace vtl::win {
namespace {

constexpr std::uint8_t kAcOffline = 0;
constexpr std::uint8_t kAcOnline = 1;

// Any other line status (255 says so) is one the system could not read.
MetricValue<bool> acLineFrom(std::uint8_t acLineStatus) {
    if (acLineStatus == kAcOffline || acLineStatus == kAcOnline) {
        return MetricValue<bool>::of(acLineStatus == kAcOnline);
    }
    return MetricValue<bool>::missing(MetricStatus::Unavailable);
}

}  // namespace

PowerMetrics powerMetricsFromStatus(const std::optional<PowerStatusFields>& status) {
    PowerMetrics metrics;
    if (!status) {
        metrics.batteryPercent = MetricValue<double>::missing(MetricStatus::ProviderError);
        metrics.onAcPower = MetricValue<bool>::missing(MetricStatus::ProviderError);
        return metrics;
    }
    // Set before the battery flag is looked at, so the mains state is still reported when the
    // battery is unknown.
    metrics.onAcPower = acLineFrom(status->acLineStatus);

    // 255 has the no-battery bit set too, but says only that the system
    // could not read its batteries.
    if (status->batteryFlag == kBatteryFlagUnknown) {
        metrics.batteryPercent = MetricValue<double>::missing(MetricStatus::Unavailable);
        metrics.remainingSeconds = MetricValue<std::uint64_t>::missing(MetricStatus::Unavailable);
        return metrics;
    }

    const bool noSystemBattery = (status->batteryFlag & 0x80u) != 0;
    // Either condition is enough: flag 128 discards whatever percentage came with it, and a
    // percentage of 255 is dropped even without that bit. 100 itself is kept.
    if (noSystemBattery || status->batteryLifePercent > 100) {
        metrics.batteryPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
    } else {
        metrics.batteryPercent = MetricValue<double>::of(status->batteryLifePercent);
    }

    // A time of 0 counts as no estimate, like the unknown value. It is judged apart from the
    // charge, so 80 percent can stand beside a missing time.
    if (status->batteryLifeTimeSeconds == 0 || status->batteryLifeTimeSeconds == 0xFFFFFFFFu) {
        metrics.remainingSeconds = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    } else {
        metrics.remainingSeconds = MetricValue<std::uint64_t>::of(status->batteryLifeTimeSeconds);
    }
    return metrics;
}

}  // namespace vtl::win
