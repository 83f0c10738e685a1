/*
 * Checks how raw memory figures become metrics: memoryFromStatus derives used and committed bytes
 * by subtraction, and cacheBytesFrom turns a page count into bytes. The inputs are plain numbers,
 * so no system call is involved.
 */
#include <gtest/gtest.h>

#include "win/portable/MemoryFigures.h"

namespace vtl::win {
namespace {

TEST(MemoryFiguresTest, StatusBlockGivesTotalsCommitAndLoad) {
    MemoryStatusFigures status;
    status.memoryLoadPercent = 37;
    status.totalPhysicalBytes = 16ull << 30;
    status.availablePhysicalBytes = 10ull << 30;
    status.totalPageFileBytes = 20ull << 30;    // commit limit
    status.availablePageFileBytes = 12ull << 30;  // commit still available
    const MemoryMetrics metrics = memoryFromStatus(status);
    EXPECT_EQ(metrics.totalBytes.value, 16ull << 30);
    EXPECT_EQ(metrics.availableBytes.value, 10ull << 30);
    EXPECT_EQ(metrics.usedBytes.value, 6ull << 30);
    EXPECT_EQ(metrics.usedBytes.value + metrics.availableBytes.value, metrics.totalBytes.value);
    // Commit in use is the limit minus what is still available: 20 GiB - 12 GiB = 8 GiB. Used
    // physical memory follows the same pattern, 16 GiB - 10 GiB = 6 GiB.
    EXPECT_EQ(metrics.committedBytes.value, 8ull << 30);
    EXPECT_EQ(metrics.commitLimitBytes.value, 20ull << 30);
    EXPECT_DOUBLE_EQ(metrics.loadPercent.value, 37.0);
    for (const auto* value : {&metrics.totalBytes, &metrics.usedBytes, &metrics.availableBytes,
                              &metrics.committedBytes, &metrics.commitLimitBytes}) {
        EXPECT_EQ(value->status, MetricStatus::Available);
    }
    EXPECT_EQ(metrics.loadPercent.status, MetricStatus::Available);
    // Left for the cache and page-file steps.
    EXPECT_EQ(metrics.cachedBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(metrics.pagefileTotalBytes.status, MetricStatus::Unavailable);
}

TEST(MemoryFiguresTest, CacheNeedsThePerformanceBlockAndAPageSize) {
    // The cache size arrives in pages: 250,000 pages of 4096 bytes are 1,024,000,000 bytes.
    const MetricValue<std::uint64_t> cache = cacheBytesFrom(true, 250'000, 4096);
    EXPECT_EQ(cache.status, MetricStatus::Available);
    EXPECT_EQ(cache.value, 250'000ull * 4096);
    // A page size of 0 gives NotSupported rather than an available size of 0 bytes, which would
    // read as an empty cache.
    EXPECT_EQ(cacheBytesFrom(true, 250'000, 0).status, MetricStatus::NotSupported);
    EXPECT_EQ(cacheBytesFrom(false, 250'000, 4096).status, MetricStatus::NotSupported);
    EXPECT_EQ(cacheBytesFrom(false, 250'000, 4096).value, 0u);
}

}  // namespace
}  // namespace vtl::win
