/*
 * Follows GPU counter samples from their instance names to the adapters they belong to. A key of
 * the form luid_..._... is cut from each instance name, samples with the same key are added up,
 * and applyGpuSums matches those sums to adapters by the key built from each adapter's numeric
 * luid. The two kinds of key therefore have to agree in format, and the tests cover both the text
 * handling and the joined result.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "win/portable/GpuCounterKeys.h"

namespace vtl::win {
namespace {

TEST(GpuCounterKeysTest, KeysFromInstanceNamesAndAdapters) {
    struct Case {
        const char* instance;
        const char* key;
    };
    const Case cases[] = {
        {"pid_1234_luid_0x00000000_0x0000D1E8_phys_0_eng_3_engtype_Copy", "luid_0x00000000_0x0000D1E8"},
        {"luid_0x00000000_0x0000D1E8_phys_0", "luid_0x00000000_0x0000D1E8"},
        {"pid_8_luid_0x00000001_0x0000abcd", "luid_0x00000001_0x0000abcd"},  // no "_phys_": rest of the name
        {"pid_8_luid_0x1_0x2_eng_0_phys_", "luid_0x1_0x2_eng_0"},
        {"_phys_0_luid_0x0_0x1_phys_2", "luid_0x0_0x1"},  // "_phys_" before "luid_" does not count
        {"pid_8_eng_0_engtype_3D", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(gpuInstanceKey(c.instance), c.key) << c.instance;

    EXPECT_EQ(gpuAdapterKey(0x000000000000D1E8ull), "luid_0x00000000_0x0000D1E8");
    // The upper 32 bits come first and the lower 32 second, each as eight zero-padded uppercase
    // hex digits, so 0x00000001ABCDEF01 splits into 00000001 and ABCDEF01.
    EXPECT_EQ(gpuAdapterKey(0x00000001ABCDEF01ull), "luid_0x00000001_0xABCDEF01");
    EXPECT_EQ(gpuAdapterKey(0xFFFFFFFFFFFFFFFFull), "luid_0xFFFFFFFF_0xFFFFFFFF");
}

TEST(GpuCounterKeysTest, SumsAppliedPerAdapter) {
    const std::uint64_t first = 0x000000000000D1E8ull;
    const std::uint64_t second = 0x0000000100000042ull;
    const std::uint64_t idle = 0x0000000000000777ull;

    struct Case {
        const char* what;
        std::vector<CounterSample> engine;
        std::vector<CounterSample> memory;
        // expected per adapter: first, second, idle; negative = Unavailable
        double utilization[3];
        // The type is signed so that -1 can mark an unavailable figure, although the metric itself
        // is unsigned.
        long long usedBytes[3];
    };
    const Case cases[] = {
        {"engines of one adapter are added",
         {{"pid_1_luid_0x00000000_0x0000D1E8_phys_0_eng_0_engtype_3D", 30.0},
          {"pid_2_luid_0x00000000_0x0000D1E8_phys_0_eng_1_engtype_Copy", 12.5},
          {"pid_3_luid_0x00000001_0x00000042_phys_0_eng_0_engtype_3D", 7.0},
          {"pid_4_eng_0_engtype_3D", 50.0}},
         {{"luid_0x00000000_0x0000D1E8_phys_0", 1048576.0}, {"luid_0x00000001_0x00000042_phys_0", 4096.0}},
         {42.5, 7.0, -1},
         {1048576, 4096, -1}},
        {"a sum above 100 is reported as 100",
         {{"pid_1_luid_0x00000000_0x0000D1E8_phys_0_eng_0", 90.0},
          {"pid_2_luid_0x00000000_0x0000D1E8_phys_0_eng_0", 50.0}},
         {},
         {100.0, -1, -1},
         {-1, -1, -1}},
        {"keys match ignoring case; negative memory counts as 0",
         {{"pid_1_luid_0x00000000_0x0000d1e8_phys_0_eng_0", 5.0}},
         {{"luid_0x00000001_0x00000042_phys_0", -20.0}, {"luid_0x00000000_0x0000d1e8_phys_1", 2047.9}},
         {5.0, -1, -1},
         {2047, 0, -1}},
        {"no counters: every figure stays unavailable", {}, {}, {-1, -1, -1}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        // Fresh adapters for every case keep figures set by one case from being taken for results
        // of the next.
        std::vector<GpuAdapterMetrics> adapters(3);
        adapters[0].luid = first;
        adapters[1].luid = second;
        adapters[2].luid = idle;
        applyGpuSums(adapters, sumByGpuKey(c.engine), sumByGpuKey(c.memory));
        for (int i = 0; i < 3; ++i) {
            if (c.utilization[i] < 0) {
                // An adapter without a matching sample must stay Unavailable; a 0 would claim that
                // it was measured and found idle.
                EXPECT_EQ(adapters[i].utilization.status, MetricStatus::Unavailable) << c.what << " #" << i;
            } else {
                EXPECT_EQ(adapters[i].utilization.status, MetricStatus::Available) << c.what << " #" << i;
                EXPECT_DOUBLE_EQ(adapters[i].utilization.value, c.utilization[i]) << c.what << " #" << i;
            }
            if (c.usedBytes[i] < 0) {
                EXPECT_EQ(adapters[i].dedicatedUsedBytes.status, MetricStatus::Unavailable) << c.what << " #" << i;
            } else {
                EXPECT_EQ(adapters[i].dedicatedUsedBytes.status, MetricStatus::Available) << c.what << " #" << i;
                EXPECT_EQ(adapters[i].dedicatedUsedBytes.value, static_cast<std::uint64_t>(c.usedBytes[i]))
                    << c.what << " #" << i;
            }
        }
    }
}

// Summing treats keys as exact text, unlike applyGpuSums, which ignores case when it matches them
// to adapters.
TEST(GpuCounterKeysTest, SumKeepsFirstAppearanceOrderAndExactKeys) {
    const auto sums = sumByGpuKey({{"pid_1_luid_0x0_0xB_phys_0", 1.0},
                                   {"pid_1_luid_0x0_0xA_phys_0", 2.0},
                                   {"pid_2_luid_0x0_0xb_phys_0", 4.0},
                                   {"pid_3_luid_0x0_0xB_phys_1", 8.0}});
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_EQ(sums[0].key, "luid_0x0_0xB");
    // The samples of pid_1 and pid_3 share a key although their phys numbers differ, giving 1.0 +
    // 8.0 = 9.0, while the 4.0 under the lowercase "0xb" stays apart.
    EXPECT_DOUBLE_EQ(sums[0].sum, 9.0);
    EXPECT_EQ(sums[1].key, "luid_0x0_0xA");
    EXPECT_EQ(sums[2].key, "luid_0x0_0xb");
    EXPECT_DOUBLE_EQ(sums[2].sum, 4.0);
}

}  // namespace
}  // namespace vtl::win
