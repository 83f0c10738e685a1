/*
 * Measures painting the Performance page's CPU view over a history store filled with a day of
 * samples. fillWorkstation prepares the snapshot, history, events and navigation state; the
 * benchmark then takes the chart's span from its argument and hands the fixture to PaintFrames,
 * which holds the timed loop. The costly filling stays outside the measured time, but is repeated
 * whenever the library calls the benchmark function again.
 */
#include <string>

#include "bench/PaintFrameLoop.h"

namespace vtl {
namespace {

// A 64-processor workstation on the Performance page's CPU view, after a
// full day of samples every 250 ms: every frame re-queries the rail's eight
// ten-minute sparklines and the history chart's window.
void fillWorkstation(testing::UiFixture& f) {
    auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(42));
    CpuMetrics& cpu = snapshot->cpu;
    cpu.utilization = MetricValue<double>::of(61.5);
    cpu.frequencyKHz = MetricValue<std::uint64_t>::of(3'700'000);
    cpu.name = "AMD Ryzen Threadripper PRO 5975WX 32-Cores";
    cpu.logicalProcessors = MetricValue<std::uint32_t>::of(64);
    cpu.physicalCores = MetricValue<std::uint32_t>::of(32);
    cpu.packages = MetricValue<std::uint32_t>::of(1);
    cpu.l3CacheBytes = MetricValue<std::uint64_t>::of(128ull << 20);
    for (std::uint32_t i = 0; i < 64; ++i) {
        CpuCoreMetrics core;
        core.index = i;
        // 37 and 100 share no factor, so the 64 cores get 64 different loads: 0, 37, 74, 11 and so
        // on.
        core.utilization = MetricValue<double>::of(static_cast<double>((i * 37) % 100));
        cpu.cores.push_back(core);
    }
    snapshot->memory.loadPercent = MetricValue<double>::of(48.0);
    snapshot->storage.resize(2);
    snapshot->storage[0].readBytesPerSec = MetricValue<std::uint64_t>::of(3'000'000);
    snapshot->storage[0].writeBytesPerSec = MetricValue<std::uint64_t>::of(1'000'000);
    snapshot->network.resize(1);
    snapshot->network[0].rxBytesPerSec = MetricValue<std::uint64_t>::of(250'000);
    snapshot->network[0].txBytesPerSec = MetricValue<std::uint64_t>::of(40'000);
    snapshot->power.onAcPower = MetricValue<bool>::of(true);
    f.snapshot = snapshot;

    const char* const keys[] = {"cpu.total",  "mem.pressure", "gpu.util",      "disk.read",  "disk.write",
                                "net.rx",     "net.tx",       "power.battery", "thermal.max"};
    constexpr std::int64_t dayTicks = 864'000'000'000;
    // Ticks are 100 ns, and both ends are included, which gives 345,601 samples for each of the
    // nine keys, appended oldest first. Values climb by one per sample up to 96, then restart at
    // 0.
    for (std::int64_t t = f.wallTicks - dayTicks; t <= f.wallTicks; t += 2'500'000) {
        for (const char* key : keys) f.history.append(key, t, static_cast<double>(t / 2'500'000 % 97));
    }
    // Events lie 400 s apart, newest first; the oldest is 79,600 s back, still within the day.
    for (int i = 0; i < 200; ++i) f.history.appendEvent(f.wallTicks - i * 4'000'000'000ll, "processes", "Terminated");
    f.ui.state.navigation.page = Page::Performance;
    f.ui.state.navigation.perfView = PerfView::Cpu;
}

void BM_PerformancePageFrame(benchmark::State& state) {
    testing::UiFixture f;
    fillWorkstation(f);
    f.ui.state.historyView.historySpanMs = state.range(0);
    f.ui.PointerMove(800, 600);  // hovering the chart
    PaintFrames(state, f);
}
// The live ten-minute chart from raw samples, and a day from minute buckets.
BENCHMARK(BM_PerformancePageFrame)->Arg(600'000)->Arg(86'400'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
