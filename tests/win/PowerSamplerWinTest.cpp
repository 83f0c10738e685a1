#include <gtest/gtest.h>

#include <windows.h>

#include "win/PowerSamplerWin.h"
#include "win/portable/PowerStatus.h"

namespace vtl::win {
namespace {

// The figures belong to the host (Wine reports no battery the way a desktop
// would); the rules are tested on fixtures natively. Here: the record is the
// one those rules give for the status the system reports.
TEST(PowerSamplerWinTest, RecordFollowsTheSystemPowerStatus) {
    SYSTEM_POWER_STATUS status{};
    ASSERT_TRUE(GetSystemPowerStatus(&status));
    PowerStatusFields fields;
    fields.acLineStatus = status.ACLineStatus;
    fields.batteryFlag = status.BatteryFlag;
    fields.batteryLifePercent = status.BatteryLifePercent;
    fields.batteryLifeTimeSeconds = status.BatteryLifeTime;
    const PowerMetrics expected = powerMetricsFromStatus(fields);

    const PowerMetrics sampled = PowerSamplerWin().sample();
    EXPECT_EQ(sampled.batteryPercent.status, expected.batteryPercent.status);
    EXPECT_EQ(sampled.batteryPercent.value, expected.batteryPercent.value);
    EXPECT_EQ(sampled.remainingSeconds.status, expected.remainingSeconds.status);
    EXPECT_EQ(sampled.remainingSeconds.value, expected.remainingSeconds.value);
    EXPECT_EQ(sampled.onAcPower.status, expected.onAcPower.status);
    EXPECT_EQ(sampled.onAcPower.value, expected.onAcPower.value);
    EXPECT_NE(sampled.batteryPercent.status, MetricStatus::ProviderError);
}

}  // namespace
}  // namespace vtl::win
