/*
 * Checks that a graphics card's driver texts become adapter metrics, with the card number as luid,
 * and that only whole card directory names yield such a number.
 */
#include <gtest/gtest.h>

#include "linux/portable/DrmText.h"

namespace vtl::lnx {
namespace {

TEST(DrmTextTest, AdaptersByWhatTheDriverExposes) {
    const GpuAdapterMetrics amd =
        drmAdapter({1, "DRIVER=amdgpu\nPCI_ID=1002:73BF\n", "37\n", "17163091968\n", "1201446912\n"});
    EXPECT_EQ(amd.luid, 1u);
    EXPECT_EQ(amd.name, "card1 (amdgpu)");
    EXPECT_DOUBLE_EQ(amd.utilization.value, 37.0);
    EXPECT_EQ(amd.dedicatedTotalBytes.value, 17163091968u);
    EXPECT_EQ(amd.dedicatedUsedBytes.value, 1201446912u);
    // A driver that lacks these files makes each figure NotSupported, not a zero that would look
    // like an idle card.
    const GpuAdapterMetrics intel = drmAdapter({0, "DRIVER=i915\n", std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(intel.utilization.status, MetricStatus::NotSupported);
    EXPECT_EQ(intel.dedicatedTotalBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(intel.dedicatedUsedBytes.status, MetricStatus::NotSupported);
}

TEST(DrmTextTest, CardDirectoryNames) {
    EXPECT_EQ(drmCardNumber("card1"), 1u);
    // A connector's directory starts with its card's name, so accepting a mere prefix would list
    // card1 twice.
    EXPECT_EQ(drmCardNumber("card1-eDP-1"), std::nullopt);
    EXPECT_EQ(drmCardNumber("renderD128"), std::nullopt);
}

}  // namespace
}  // namespace vtl::lnx
