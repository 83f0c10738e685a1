#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/FixtureBytes.h"
#include "win/portable/PagefileEntries.h"

namespace vtl::win {
namespace {

// Two entries as the system chains them: C:\pagefile.sys (262144 pages, 1000
// in use) at offset 0 linking to D:\pagefile.sys (131072 pages, 500 in use)
// at offset 72, each followed by its UTF-16 name.
std::vector<std::uint8_t> twoEntries() { return test::readFixtureBytes("memory/pagefiles-two-entries.bin"); }

void setU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(PagefileEntriesTest, SumsEveryEntryOfTheChain) {
    const PagefileUsage usage = sumPagefileEntries(twoEntries());
    EXPECT_EQ(usage.entries, 2u);
    EXPECT_EQ(usage.totalPages, 393'216u);
    EXPECT_EQ(usage.inUsePages, 1'500u);

    MemoryMetrics metrics;
    applyPagefileUsage(metrics, usage, 4096);
    EXPECT_EQ(metrics.pagefileTotalBytes.status, MetricStatus::Available);
    EXPECT_EQ(metrics.pagefileTotalBytes.value, 393'216ull * 4096);  // 1.5 GiB
    EXPECT_EQ(metrics.pagefileUsedBytes.status, MetricStatus::Available);
    EXPECT_EQ(metrics.pagefileUsedBytes.value, 1'500ull * 4096);
}

TEST(PagefileEntriesTest, WalkStaysInsideTheBuffer) {
    std::vector<std::uint8_t> bytes = twoEntries();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> buffer;
        std::uint32_t entries;
    };
    std::vector<std::uint8_t> linkPastEnd = bytes;
    setU32(linkPastEnd, 0, 4096);
    std::vector<std::uint8_t> secondCut(bytes.begin(), bytes.begin() + 72 + 8);  // second header incomplete
    std::vector<std::uint8_t> lastLinkOut = bytes;
    setU32(lastLinkOut, 72, 200);
    const Case cases[] = {
        {"link past the end", linkPastEnd, 1},
        {"second entry cut short", secondCut, 1},
        {"last entry links outside", lastLinkOut, 2},
        {"shorter than one entry", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 11), 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sumPagefileEntries(c.buffer).entries, c.entries) << c.what;
}

TEST(PagefileEntriesTest, NoPagefileSpaceIsNotSupported) {
    std::vector<std::uint8_t> bytes = twoEntries();
    setU32(bytes, 4, 0);
    setU32(bytes, 72 + 4, 0);
    MemoryMetrics none;
    applyPagefileUsage(none, sumPagefileEntries(bytes), 4096);
    EXPECT_EQ(none.pagefileTotalBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(none.pagefileUsedBytes.status, MetricStatus::NotSupported);

    MemoryMetrics noPageSize;
    applyPagefileUsage(noPageSize, sumPagefileEntries(twoEntries()), 0);
    EXPECT_EQ(noPageSize.pagefileTotalBytes.status, MetricStatus::NotSupported);

    MemoryMetrics missing;
    markPagefilesUnsupported(missing);
    EXPECT_EQ(missing.pagefileTotalBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(missing.pagefileUsedBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(missing.pagefileUsedBytes.value, 0u);
}

}  // namespace
}  // namespace vtl::win
