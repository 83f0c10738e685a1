/*
 * Times how long it takes to turn one large, fixed system snapshot and ten insights into
 * exposition text. The input is built once before the timed loop, so the measured time covers
 * rendering together with allocating and freeing the returned string. Most values follow from
 * constants and loop indexes, which keeps the input the same from run to run. Some are marked
 * missing, so the renderer meets both kinds.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "app/cli/MetricsExposition.h"

namespace vtl::cli {
namespace {

using U64 = MetricValue<std::uint64_t>;
using Real = MetricValue<double>;

// A large desktop: 64 logical processors, 8 disks with 16 volumes, 16
// network interfaces, a few sensors, 300 processes, 200 services, 30 startup
// items and 10 active insights. Goal: under 50 µs per scrape.
SystemSnapshot bigMachine() {
    SystemSnapshot snapshot;
    snapshot.sequence = 123456;
    snapshot.steadyTime = 1'000'000'000;
    snapshot.cpu.utilization = Real::of(37.25);
    snapshot.cpu.frequencyKHz = U64::of(3'912'000);
    for (std::uint32_t i = 0; i < 64; ++i) {
        // Each core gets its own figures: core 63 has a utilization of 0.37 * 63 = 23.31 and a
        // frequency of 3,819,000 kHz.
        snapshot.cpu.cores.push_back({i, Real::of(0.37 * i), U64::of(3'000'000 + 13'000ull * i)});
    }
    snapshot.cpu.logicalProcessors = MetricValue<std::uint32_t>::of(64);
    snapshot.cpu.physicalCores = MetricValue<std::uint32_t>::of(32);
    snapshot.cpu.packages = MetricValue<std::uint32_t>::of(2);
    snapshot.cpu.l3CacheBytes = U64::of(256ull << 20);
    // The ull suffix matters: 256 << 30 is 2^38, beyond a 32-bit int. Used and available add up to
    // the total (97 + 159 = 256), and 97 / 256 gives the 37.9 load below.
    snapshot.memory.totalBytes = U64::of(256ull << 30);
    snapshot.memory.usedBytes = U64::of(97ull << 30);
    snapshot.memory.availableBytes = U64::of(159ull << 30);
    snapshot.memory.cachedBytes = U64::of(41ull << 30);
    snapshot.memory.committedBytes = U64::of(120ull << 30);
    snapshot.memory.commitLimitBytes = U64::of(300ull << 30);
    snapshot.memory.pagefileUsedBytes = U64::missing(MetricStatus::NotSupported);
    snapshot.memory.pagefileTotalBytes = U64::missing(MetricStatus::NotSupported);
    snapshot.memory.loadPercent = Real::of(37.9);
    for (int d = 0; d < 8; ++d) {
        DiskMetrics disk{std::to_string(d), U64::of(1'234'567ull * d), U64::of(765'432ull * d), Real::of(1.5 * d), {}};
        for (int v = 0; v < 2; ++v) {
            // Two letters per disk without overlap: disk 0 gets C and D, disk 7 gets Q and R. More
            // than 12 disks would run past Z.
            const char letter = static_cast<char>('C' + 2 * d + v);
            disk.volumes.push_back({std::string(1, letter) + ":\\", "NTFS", U64::of(2'000'398'934'016ull),
                                    U64::of(912'345'678'901ull), U64::of(1'088'053'255'115ull)});
        }
        snapshot.storage.push_back(std::move(disk));
    }
    for (int n = 0; n < 16; ++n) {
        snapshot.network.push_back({std::to_string(n + 1),
                                    "Ethernet adapter " + std::to_string(n),
                                    U64::of(123'456ull * n),
                                    U64::of(65'432ull * n),
                                    n % 3 ? U64::of(1000) : U64::missing(MetricStatus::Unavailable),
                                    n % 2 == 0,
                                    {}});
    }
    snapshot.power = {Real::missing(MetricStatus::NotSupported), U64::missing(MetricStatus::NotSupported),
                      MetricValue<bool>::of(true)};
    for (int t = 0; t < 4; ++t) {
        snapshot.thermals.push_back({"acpi-thermal-" + std::to_string(t), "Thermal zone", Real::of(40.0 + t)});
    }
    // Only the number of processes is set; their fields keep their defaults.
    snapshot.processes.resize(300);
    snapshot.services.resize(200);
    for (std::size_t s = 0; s < snapshot.services.size(); ++s) {
        // Indexes divisible by 3 are running: 67 of the 200 services, which leaves 133 stopped.
        snapshot.services[s].state = s % 3 ? "Stopped" : "Running";
    }
    snapshot.startupItems.resize(30);
    snapshot.sessions.resize(3);
    return snapshot;
}

std::vector<Insight> tenInsights() {
    std::vector<Insight> insights;
    for (int i = 0; i < 10; ++i) {
        insights.push_back(makeInsight("rule." + std::to_string(i), "cpu", InsightSeverity::Warning, 1.0, "t", "s"));
    }
    return insights;
}

void BM_RenderExposition(benchmark::State& state) {
    const SystemSnapshot snapshot = bigMachine();
    const std::vector<Insight> insights = tenInsights();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = renderMetricsExposition(snapshot, insights, 3'000'000'000);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // Written after the loop, outside the timing, from the last text rendered.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderExposition)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl::cli
