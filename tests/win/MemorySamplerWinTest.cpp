/*
 * Takes one memory sample from the running system and checks how its figures relate to each other.
 * Page-file figures depend on the platform, so that part branches on whether the test runs under
 * Wine.
 */
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/WineDetection.h"
#include "win/MemorySamplerWin.h"

namespace vtl::win {
namespace {

TEST(MemorySamplerWinTest, StatusBlockCacheAndPagefiles) {
    test::LogCapture capture(LogLevel::DEBUG);
    MemorySamplerWin sampler;
    const MemoryMetrics metrics = sampler.sample();

    for (const auto* value : {&metrics.totalBytes, &metrics.usedBytes, &metrics.availableBytes,
                              &metrics.cachedBytes, &metrics.committedBytes, &metrics.commitLimitBytes}) {
        EXPECT_EQ(value->status, MetricStatus::Available);
    }
    EXPECT_GT(metrics.totalBytes.value, 0u);
    // The equality is exact, which needs all three figures to come from one reading: 16 GB in
    // total with 10 GB available must give 6 GB used.
    EXPECT_EQ(metrics.usedBytes.value + metrics.availableBytes.value, metrics.totalBytes.value);
    EXPECT_GT(metrics.committedBytes.value, 0u);
    EXPECT_LE(metrics.committedBytes.value, metrics.commitLimitBytes.value);
    EXPECT_EQ(metrics.loadPercent.status, MetricStatus::Available);
    EXPECT_GE(metrics.loadPercent.value, 0.0);
    EXPECT_LE(metrics.loadPercent.value, 100.0);

    if (test::runningUnderWine()) {
        // Wine does not implement the page-file class.
        EXPECT_EQ(metrics.pagefileTotalBytes.status, MetricStatus::NotSupported);
        EXPECT_EQ(metrics.pagefileUsedBytes.status, MetricStatus::NotSupported);
        EXPECT_EQ(metrics.pagefileTotalBytes.value, 0u);
    } else if (metrics.pagefileTotalBytes.available()) {
        EXPECT_LE(metrics.pagefileUsedBytes.value, metrics.pagefileTotalBytes.value);
    }
    // The log must stay empty at DEBUG level on either branch, so an unsupported page-file query
    // may not log anything.
    EXPECT_TRUE(capture.entries().empty());
}

}  // namespace
}  // namespace vtl::win
