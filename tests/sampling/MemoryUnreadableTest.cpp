/*
 * Pins the record reported when memory cannot be read: the total carries ProviderError with value
 * 0 and the other figures checked are Unavailable, so the failure shows up once, on the total, and
 * is not repeated on each figure.
 */
#include <gtest/gtest.h>

#include "sampling/MemoryUnreadable.h"

namespace vtl::sampling {
namespace {

TEST(MemoryUnreadableTest, TotalIsProviderErrorAndTheRestUnavailable) {
    const MemoryMetrics metrics = memoryUnreadable();
    EXPECT_EQ(metrics.totalBytes.status, MetricStatus::ProviderError);
    EXPECT_EQ(metrics.totalBytes.value, 0u);
    for (const auto* value : {&metrics.usedBytes, &metrics.availableBytes, &metrics.cachedBytes,
                              &metrics.committedBytes, &metrics.commitLimitBytes, &metrics.pagefileUsedBytes,
                              &metrics.pagefileTotalBytes}) {
        EXPECT_EQ(value->status, MetricStatus::Unavailable);
    }
    EXPECT_EQ(metrics.loadPercent.status, MetricStatus::Unavailable);
}

}  // namespace
}  // namespace vtl::sampling
