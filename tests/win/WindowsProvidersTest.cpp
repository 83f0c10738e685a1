/*
 * Checks that one call to the Windows factory fills the provider slots of the shared registry, and
 * that sampling and listing work through the interfaces stored there.
 */
#include <gtest/gtest.h>

#include "core/ProviderRegistry.h"
#include "win/WindowsProviders.h"

namespace vtl::win {
namespace {

TEST(WindowsProvidersTest, FillsEverySlotOfTheRegistry) {
    createWindowsProviders();
    ProviderRegistry& registry = ProviderRegistry::instance();
    // These are ASSERTs because the calls further down dereference the pointers; a null slot must
    // end the test first.
    ASSERT_NE(registry.systemMetrics, nullptr);
    ASSERT_NE(registry.processes, nullptr);
    ASSERT_NE(registry.services, nullptr);
    ASSERT_NE(registry.startup, nullptr);
    ASSERT_NE(registry.users, nullptr);

    // Through the interface: the composed provider reaches each sampler.
    EXPECT_EQ(registry.systemMetrics->sampleNpu().utilization.status, MetricStatus::NotSupported);
    EXPECT_GT(registry.systemMetrics->sampleMemory().totalBytes.value, 0u);
    EXPECT_EQ(registry.systemMetrics->sampleCpu().utilization.status, MetricStatus::Unavailable);
    EXPECT_FALSE(registry.processes->enumerate().empty());
}

}  // namespace
}  // namespace vtl::win
