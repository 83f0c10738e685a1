/*
 * Measures the insight engine on a fixed, heavily loaded snapshot: a full evaluation with history
 * behind it, the building of one signal frame, and the reading of the active insights. The
 * snapshot is made once before each loop and never changes, so only the clock passed to the engine
 * moves. The engine keeps state between evaluations, which is why two of the benchmarks evaluate
 * before timing starts.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/InsightEngine.h"
#include "analysis/SignalFrame.h"

namespace vtl {
namespace {

constexpr std::int64_t kStart = 1'700'000'000 * kTicksPerSecond;
constexpr std::int64_t kStep = 5 * kTicksPerSecond;

// A busy machine: several rules fire, 500 processes, two disks, two
// interfaces, three sensors, on battery.
SystemSnapshot busySnapshot(std::size_t processCount) {
    SystemSnapshot s;
    s.cpu.utilization = MetricValue<double>::of(95.0);
    s.memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
    s.memory.usedBytes = MetricValue<std::uint64_t>::of(15ull << 30);
    s.memory.loadPercent = MetricValue<double>::of(93.0);
    for (int i = 0; i < 2; ++i) {
        DiskMetrics disk;
        disk.busyPercent = MetricValue<double>::of(95.0);
        disk.readBytesPerSec = MetricValue<std::uint64_t>::of(40ull << 20);
        disk.writeBytesPerSec = MetricValue<std::uint64_t>::of(10ull << 20);
        s.storage.push_back(disk);
        NetworkInterfaceMetrics nic;
        nic.rxBytesPerSec = MetricValue<std::uint64_t>::of(120ull << 20);
        nic.txBytesPerSec = MetricValue<std::uint64_t>::of(1ull << 20);
        s.network.push_back(nic);
    }
    for (int i = 0; i < 3; ++i) {
        ThermalSensor sensor;
        sensor.celsius = MetricValue<double>::of(70.0 + i);
        s.thermals.push_back(sensor);
    }
    s.power.batteryPercent = MetricValue<double>::of(50.0);
    for (std::size_t i = 0; i < processCount; ++i) {
        ProcessInfo p;
        p.pid = static_cast<std::uint32_t>(1000 + 4 * i);
        p.name = "process-" + std::to_string(i) + ".exe";
        p.imagePath = "C:\\Program Files\\Vendor\\Product\\" + p.name;
        p.user = "DESKTOP\\user";
        // Spreads the load from 0.0 to 9.9 percent without random numbers: process 1 gets 3.7,
        // process 2 gets 7.4 and process 3 wraps round to 1.1.
        p.cpuPercent = MetricValue<double>::of(static_cast<double>((i * 37) % 100) / 10.0);
        // The remainder is taken before the multiplication, giving 0 to 499 MiB: process 1 gets
        // 419 MiB, process 2 gets 338.
        p.workingSetBytes = MetricValue<std::uint64_t>::of((i * 7919) % 500 * (1ull << 20));
        s.processes.push_back(std::move(p));
    }
    return s;
}

// One evaluation in steady state: a full 40-minute history (481 frames at
// 5 s) and 500 sighted processes; each iteration advances the clock 5 s.
void BM_EvaluateFullHistory(benchmark::State& state) {
    const SystemSnapshot snapshot = busySnapshot(static_cast<std::size_t>(state.range(0)));
    InsightEngine engine;
    std::int64_t now = kStart;
    // These 480 frames cover 0 to 2395 s and leave the clock at 2400 s, so the first timed
    // evaluation adds the 481st frame, exactly 40 minutes after the first.
    for (int i = 0; i < 480; ++i, now += kStep) engine.evaluate(snapshot, now);
    for (auto _ : state) {
        engine.evaluate(snapshot, now);
        now += kStep;
    }
    state.counters["active"] = static_cast<double>(engine.activeInsights().size());
}
BENCHMARK(BM_EvaluateFullHistory)->Arg(500)->Unit(benchmark::kMicrosecond);

// Uses no engine and the same time throughout, so every iteration does identical work.
void BM_BuildSignalFrame(benchmark::State& state) {
    const SystemSnapshot snapshot = busySnapshot(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        SignalFrame frame = buildSignalFrame(snapshot, kStart);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_BuildSignalFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ActiveInsights(benchmark::State& state) {
    const SystemSnapshot snapshot = busySnapshot(500);
    InsightEngine engine;
    engine.evaluate(snapshot, kStart);
    // Repeats the same load two minutes later. After this the engine is only read, so each
    // iteration returns the same insights.
    engine.evaluate(snapshot, kStart + 120 * kTicksPerSecond);
    for (auto _ : state) {
        std::vector<Insight> active = engine.activeInsights();
        benchmark::DoNotOptimize(active);
    }
}
BENCHMARK(BM_ActiveInsights)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
