#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/FixtureBytes.h"
#include "win/portable/ProcessorPerformanceBuffer.h"

namespace vtl::win {
namespace {

// Four processors, 48 bytes each, with the DPC, interrupt and padding bytes
// filled so that reading them by mistake shows.
TEST(ProcessorPerformanceBufferTest, DecodesIdleKernelAndUserOfEveryWholeEntry) {
    std::vector<std::uint8_t> bytes = test::readFixtureBytes("cpu/processor-performance-before.bin");
    ASSERT_EQ(bytes.size(), 4 * kProcessorPerformanceEntryBytes);
    bytes.resize(bytes.size() + 20, 0x7F);  // a trailing partial entry
    const std::vector<sampling::ProcessorTimes> times = decodeProcessorTimes(bytes);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0].idleTicks, 1'000'000u);
    EXPECT_EQ(times[0].kernelTicks, 1'500'000u);
    EXPECT_EQ(times[0].userTicks, 400'000u);
    EXPECT_EQ(times[3].idleTicks, 7'000'000u);
    EXPECT_EQ(times[3].userTicks, 0u);
    EXPECT_TRUE(decodeProcessorTimes({}).empty());
}

}  // namespace
}  // namespace vtl::win
