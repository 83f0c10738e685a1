/*
 * Exercises the reading of the system's page-file list and its conversion to memory metrics. The
 * first tests feed byte buffers to sumPagefileEntries, which follows the chain of links, and pass
 * the sums to applyPagefileUsage, which turns pages into bytes. The last test runs
 * readPagefileList against a scripted system call and sends the list it returns through the same
 * summing. Buffers are patched in place at the byte offsets of an entry: link at 0, total pages at
 * 4, pages in use at 8.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "tests/support/FixtureBytes.h"
#include "win/portable/PagefileEntries.h"

namespace vtl::win {
namespace {

// Two entries as the system chains them: C:\pagefile.sys (262144 pages, 1000
// in use) at offset 0 linking to D:\pagefile.sys (131072 pages, 500 in use)
// at offset 72, each followed by its UTF-16 name.
std::vector<std::uint8_t> twoEntries() { return test::readFixtureBytes("memory/pagefiles-two-entries.bin"); }

// Copies byte by byte, so the offset need not be aligned. There is no bounds check: offset + 4
// must not exceed the size of the buffer.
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
    // The link sits at offset 0 of an entry. The first entry itself is whole, so it still counts
    // and only the step to the next one is refused.
    setU32(linkPastEnd, 0, 4096);
    std::vector<std::uint8_t> secondCut(bytes.begin(), bytes.begin() + 72 + 8);  // second header incomplete
    std::vector<std::uint8_t> lastLinkOut = bytes;
    // Links are relative to their own entry, so this one leads to 72 + 200 = 272. Both entries
    // have been counted by then.
    setU32(lastLinkOut, 72, 200);
    // The 11-byte buffer is one byte short of the three 32-bit fields at offsets 0, 4 and 8, so
    // not even one entry counts.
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
    // Only the totals are cleared; the pages in use stay at 1000 and 500. A total of zero alone
    // must make both figures NotSupported.
    setU32(bytes, 4, 0);
    setU32(bytes, 72 + 4, 0);
    MemoryMetrics none;
    applyPagefileUsage(none, sumPagefileEntries(bytes), 4096);
    EXPECT_EQ(none.pagefileTotalBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(none.pagefileUsedBytes.status, MetricStatus::NotSupported);

    // Without a page size the pages cannot be turned into bytes, even though the list itself is
    // good.
    MemoryMetrics noPageSize;
    applyPagefileUsage(noPageSize, sumPagefileEntries(twoEntries()), 0);
    EXPECT_EQ(noPageSize.pagefileTotalBytes.status, MetricStatus::NotSupported);

    MemoryMetrics missing;
    markPagefilesUnsupported(missing);
    EXPECT_EQ(missing.pagefileTotalBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(missing.pagefileUsedBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(missing.pagefileUsedBytes.value, 0u);
}

// A list of `count` entries of 72 bytes, each 1000 pages with 10 in use.
std::vector<std::uint8_t> pagefileList(std::uint32_t count) {
    constexpr std::uint32_t kEntryBytes = 72;
    std::vector<std::uint8_t> bytes(count * kEntryBytes, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The last entry gets link 0, which ends the chain. With count 2 the links are 72 and 0.
        setU32(bytes, i * kEntryBytes, i + 1 < count ? kEntryBytes : 0);
        setU32(bytes, i * kEntryBytes + 4, 1000);
        setU32(bytes, i * kEntryBytes + 8, 10);
    }
    return bytes;
}

// It only has to differ from the statuses that make the reader go on: success, length mismatch and
// buffer too small.
constexpr long kNotImplemented = static_cast<long>(0xC0000002u);

// The page-file class as a system may answer it.
struct FakePagefileClass {
    long lengthStatus = kStatusInfoLengthMismatch;
    bool namesLength = true;    // the length request reports the length
    std::uint32_t entries = 2;  // page files listed by the next call
    bool growsPerCall = false;  // each call finds one more entry than the one before
    long dataStatus = kStatusSuccess;  // what a data call with enough room answers
    // The size of each data call, refused ones included, so a test can check how the buffer grew.
    std::vector<std::uint32_t> dataBufferBytes;

    // A null buffer marks a length request, anything else a data call. The list is built before
    // the count goes up, so the first call still answers with the starting count.
    long operator()(void* buffer, std::uint32_t bufferBytes, std::uint32_t* returnedBytes) {
        const std::vector<std::uint8_t> list = pagefileList(entries);
        if (growsPerCall) ++entries;
        const auto listBytes = static_cast<std::uint32_t>(list.size());
        if (buffer == nullptr) {
            *returnedBytes = namesLength ? listBytes : 0;
            return lengthStatus;
        }
        dataBufferBytes.push_back(bufferBytes);
        // Room is checked before dataStatus, so a scripted refusal only shows once the buffer is
        // large enough.
        if (bufferBytes < listBytes) return kStatusInfoLengthMismatch;
        if (dataStatus != kStatusSuccess) return dataStatus;
        std::memcpy(buffer, list.data(), list.size());
        *returnedBytes = listBytes;
        return kStatusSuccess;
    }
};

TEST(PagefileEntriesTest, ReadsTheListWhateverTheLengthRequestSays) {
    FakePagefileClass namedLength;
    FakePagefileClass noLength;
    noLength.namesLength = false;
    noLength.entries = 60;  // 4320 bytes: one doubling past the first 4 KiB
    FakePagefileClass noLengthTooSmall = noLength;
    noLengthTooSmall.lengthStatus = kStatusBufferTooSmall;
    FakePagefileClass growing;
    // The length request sees 2 entries and names 144 bytes. The first data call finds 3 (216
    // bytes) and is refused; the second finds 4, which fit the doubled buffer of 288 exactly.
    growing.growsPerCall = true;
    FakePagefileClass growingNoLength = noLength;
    // Starting from 60, the data calls find 61 and then 62 entries; 61 * 72 = 4392 bytes miss the
    // first 4096, while 4464 fit into 8192.
    growingNoLength.growsPerCall = true;
    FakePagefileClass refused;  // what Wine answers
    refused.lengthStatus = kNotImplemented;
    refused.namesLength = false;
    FakePagefileClass noPagefile;
    noPagefile.lengthStatus = kStatusSuccess;
    noPagefile.namesLength = false;
    FakePagefileClass dataRefused;
    dataRefused.dataStatus = kNotImplemented;
    FakePagefileClass beyondTheBound = noLength;
    // 15,000 * 72 = 1,080,000 bytes, more than the 1,048,576 of the last buffer tried, so all nine
    // sizes are refused.
    beyondTheBound.entries = 15'000;  // about 1 MiB and more

    // The fakes are held by reference, and passed on through std::ref, so the sizes recorded
    // during the read can be compared afterwards.
    const struct {
        const char* what;
        FakePagefileClass& fake;
        std::optional<std::uint32_t> entries;
        std::vector<std::uint32_t> dataBufferBytes;
    } cases[] = {
        {"the length is named", namedLength, 2, {144}},
        {"no length, then a growing buffer", noLength, 60, {4096, 8192}},
        {"no length, buffer too small", noLengthTooSmall, 60, {4096, 8192}},
        {"one more entry with every call", growing, 4, {144, 288}},
        {"no length and one more entry with every call", growingNoLength, 62, {4096, 8192}},
        {"the class is refused", refused, std::nullopt, {}},
        {"no page file", noPagefile, std::nullopt, {}},
        {"the read is refused", dataRefused, std::nullopt, {144}},
        {"longer than the bound",
         beyondTheBound,
         std::nullopt,
         {4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288, 1048576}},
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<std::uint8_t>> list = readPagefileList(std::ref(c.fake));
        // Checked before looking at the result, because the failing cases must also stop after the
        // right number of calls.
        EXPECT_EQ(c.fake.dataBufferBytes, c.dataBufferBytes) << c.what;
        ASSERT_EQ(list.has_value(), c.entries.has_value()) << c.what;
        if (!list) continue;
        EXPECT_EQ(list->size(), *c.entries * 72u) << c.what << ": only what was written is kept";
        const PagefileUsage usage = sumPagefileEntries(*list);
        EXPECT_EQ(usage.entries, *c.entries) << c.what;
        EXPECT_EQ(usage.totalPages, *c.entries * 1000u) << c.what;
    }
}

}  // namespace
}  // namespace vtl::win
