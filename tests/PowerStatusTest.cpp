/*
 * Runs a table of raw power status fields through powerMetricsFromStatus and compares the three
 * resulting metrics. Each row gives line status, battery flag, percentage and remaining seconds in
 * that order, or no status at all for a failed call. The rows pin down which raw values are real
 * figures and which mean unsupported or unavailable.
 */
#include <gtest/gtest.h>

#include <optional>

#include "win/portable/PowerStatus.h"

namespace vtl::win {
namespace {

TEST(PowerStatusTest, StatusFieldsToRecord) {
    struct Case {
        const char* what;
        std::optional<PowerStatusFields> status;
        MetricStatus percentStatus;
        double percent;
        MetricStatus secondsStatus;
        std::uint64_t seconds;
        MetricValue<bool> onAc;
    };
    const auto onAc = MetricValue<bool>::of(true);
    const auto onBattery = MetricValue<bool>::of(false);
    // Expected for line statuses other than 0 and 1; the rows try 2 and 255.
    const auto acUnknown = MetricValue<bool>::missing(MetricStatus::Unavailable);
    // Flag 255 means unknown and must be told apart before bit 128 is tested, since 255 contains
    // that bit: it gives Unavailable, while 0xFE gives NotSupported. The no-battery bit rules out
    // the percentage but not the seconds, so 3600 survives beside it. Seconds of 0 or 0xFFFFFFFF
    // are NotSupported, whereas 1 is a figure; a percentage of 0 is a figure too, and 101 is not.
    const Case cases[] = {
        {"desktop without battery", PowerStatusFields{1, 128, 255, 0xFFFFFFFFu}, MetricStatus::NotSupported, 0,
         MetricStatus::NotSupported, 0, onAc},
        {"no-battery flag with other bits set", PowerStatusFields{1, 128 | 8, 100, 3600},
         MetricStatus::NotSupported, 0, MetricStatus::Available, 3600, onAc},
        {"charging, time unknown", PowerStatusFields{1, 8, 80, 0xFFFFFFFFu}, MetricStatus::Available, 80,
         MetricStatus::NotSupported, 0, onAc},
        {"on battery", PowerStatusFields{0, 1, 57, 5400}, MetricStatus::Available, 57, MetricStatus::Available, 5400,
         onBattery},
        {"percentage unknown", PowerStatusFields{0, 0, 255, 5400}, MetricStatus::NotSupported, 0,
         MetricStatus::Available, 5400, onBattery},
        {"percentage above 100", PowerStatusFields{0, 0, 101, 0}, MetricStatus::NotSupported, 0,
         MetricStatus::NotSupported, 0, onBattery},
        {"full and empty are real figures, line unknown", PowerStatusFields{255, 0, 100, 1}, MetricStatus::Available,
         100, MetricStatus::Available, 1, acUnknown},
        {"line status outside the documented ones", PowerStatusFields{2, 0, 50, 60}, MetricStatus::Available, 50,
         MetricStatus::Available, 60, acUnknown},
        {"empty battery", PowerStatusFields{0, 6, 0, 60}, MetricStatus::Available, 0, MetricStatus::Available, 60,
         onBattery},
        {"battery flag unknown, percentage valid", PowerStatusFields{1, 255, 80, 3600}, MetricStatus::Unavailable, 0,
         MetricStatus::Unavailable, 0, onAc},
        {"everything unknown", PowerStatusFields{255, 255, 255, 0xFFFFFFFFu}, MetricStatus::Unavailable, 0,
         MetricStatus::Unavailable, 0, acUnknown},
        {"no battery with every other flag bit", PowerStatusFields{1, 0xFE, 255, 0xFFFFFFFFu},
         MetricStatus::NotSupported, 0, MetricStatus::NotSupported, 0, onAc},
        {"status call failed", std::nullopt, MetricStatus::ProviderError, 0, MetricStatus::Unavailable, 0,
         MetricValue<bool>::missing(MetricStatus::ProviderError)},
    };
    for (const Case& c : cases) {
        const PowerMetrics metrics = powerMetricsFromStatus(c.status);
        EXPECT_EQ(metrics.batteryPercent.status, c.percentStatus) << c.what;
        // Values are compared for missing metrics as well: a rejected raw number such as 101 or
        // 255 must not leak through, the value stays 0.
        EXPECT_EQ(metrics.batteryPercent.value, c.percent) << c.what;
        EXPECT_EQ(metrics.remainingSeconds.status, c.secondsStatus) << c.what;
        EXPECT_EQ(metrics.remainingSeconds.value, c.seconds) << c.what;
        EXPECT_EQ(metrics.onAcPower.status, c.onAc.status) << c.what;
        EXPECT_EQ(metrics.onAcPower.value, c.onAc.value) << c.what;
    }
}

}  // namespace
}  // namespace vtl::win
