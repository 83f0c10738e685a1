/*
 * Lists the hardware adapters directly through DXGI and expects the GPU sampler to report the same
 * ones, in the same order, with the same memory sizes. Usage figures are expected to stay
 * unmeasured, and the log to say so once. A second test expects the NPU reading to be marked as
 * not supported.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <dxgi.h>

#include <vector>

#include "tests/support/LogCapture.h"
#include "win/GpuSamplerWin.h"

namespace vtl::win {
namespace {

struct SeenAdapter {
    std::uint64_t luid;
    std::uint64_t dedicatedBytes;
};

// The hardware adapters as DXGI lists them, read independently of the sampler;
// empty when no factory can be created (no display).
std::vector<SeenAdapter> hardwareAdapters() {
    std::vector<SeenAdapter> seen;
    IDXGIFactory1* factory = nullptr;
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, reinterpret_cast<void**>(&factory)))) return seen;
    IDXGIAdapter1* adapter = nullptr;
    // EnumAdapters1 fails once the index passes the last adapter, which ends the loop. Each
    // adapter it hands out carries a reference that has to be released, including the software
    // ones that are skipped.
    for (UINT i = 0; SUCCEEDED(factory->EnumAdapters1(i, &adapter)); ++i) {
        DXGI_ADAPTER_DESC1 desc{};
        if (SUCCEEDED(adapter->GetDesc1(&desc)) && (desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) == 0) {
            // Packs the two halves of the LUID into one number, high part on top: high 1 and low 2
            // give 0x100000002.
            seen.push_back({(static_cast<std::uint64_t>(static_cast<std::uint32_t>(desc.AdapterLuid.HighPart)) << 32) |
                                desc.AdapterLuid.LowPart,
                            desc.DedicatedVideoMemory});
        }
        adapter->Release();
    }
    factory->Release();
    return seen;
}

TEST(GpuSamplerWinTest, ListsTheAdaptersDxgiReports) {
    const auto expected = hardwareAdapters();
    test::LogCapture capture(LogLevel::INFO);
    GpuSamplerWin sampler;

    // Sampling three times shows that the list stays stable and, with the single log entry
    // expected below, that the missing counters are reported once and not per call.
    for (int call = 0; call < 3; ++call) {
        const auto adapters = sampler.sample();
        ASSERT_EQ(adapters.size(), expected.size()) << call;
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            EXPECT_EQ(adapters[i].luid, expected[i].luid);
            EXPECT_FALSE(adapters[i].name.empty());
            EXPECT_EQ(adapters[i].dedicatedTotalBytes.status, MetricStatus::Available);
            EXPECT_EQ(adapters[i].dedicatedTotalBytes.value, expected[i].dedicatedBytes);
            // No GPU counters under this system: never measured.
            EXPECT_EQ(adapters[i].utilization.status, MetricStatus::Unavailable);
            EXPECT_EQ(adapters[i].dedicatedUsedBytes.status, MetricStatus::Unavailable);
        }
    }
    EXPECT_EQ(capture.entries(), (std::vector<std::string>{"INFO gpu: GPU perf counters unavailable on this system"}));
    EXPECT_FALSE(expected.empty()) << "run under an X display (xvfb-run) so DXGI can list an adapter";
}

TEST(GpuSamplerWinTest, NpuIsNotSupported) {
    const NpuMetrics npu = sampleNpuWin();
    EXPECT_EQ(npu.utilization.status, MetricStatus::NotSupported);
    EXPECT_EQ(npu.utilization.value, 0.0);
}

}  // namespace
}  // namespace vtl::win
