/*
 * Measures painting the Summary page for a machine with plenty to show. fillMachine gives the
 * fixture a snapshot, a history and a set of insights, the last two sharing wallTicks as their
 * present. PaintFrames then runs the timed loop, so the filling is not part of the measured time.
 * No page is selected here: the one the fixture starts on is painted.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/PaintFrameLoop.h"
#include "tests/support/UiFixture.h"

namespace vtl {
namespace {

// A busy desktop's Summary page: 500 processes, every card measured, ten
// minutes of history behind the sparklines and five active insights.
void fillMachine(testing::UiFixture& f) {
    // The numbered snapshot is copied so that it can be filled in; the fixture receives the result
    // only once it is complete.
    auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(42));
    snapshot->cpu.utilization = MetricValue<double>::of(37.5);
    snapshot->cpu.logicalProcessors = MetricValue<std::uint32_t>::of(16);
    snapshot->cpu.physicalCores = MetricValue<std::uint32_t>::of(8);
    snapshot->memory.usedBytes = MetricValue<std::uint64_t>::of(9ull << 30);
    snapshot->memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
    snapshot->memory.loadPercent = MetricValue<double>::of(56.0);
    for (int d = 0; d < 2; ++d) {
        DiskMetrics disk;
        disk.id = std::to_string(d);
        disk.readBytesPerSec = MetricValue<std::uint64_t>::of(3'000'000);
        disk.writeBytesPerSec = MetricValue<std::uint64_t>::of(1'000'000);
        disk.volumes.resize(2);
        snapshot->storage.push_back(disk);
    }
    snapshot->network.resize(3);
    snapshot->network[0].rxBytesPerSec = MetricValue<std::uint64_t>::of(250'000);
    snapshot->network[0].txBytesPerSec = MetricValue<std::uint64_t>::of(40'000);
    snapshot->power.onAcPower = MetricValue<bool>::of(true);
    snapshot->thermals.resize(2);
    snapshot->thermals[0].celsius = MetricValue<double>::of(48.0);
    for (std::uint32_t i = 0; i < 500; ++i) {
        ProcessInfo process;
        process.pid = 100 + 4 * i;
        process.name = "process-" + std::to_string(i) + ".exe";
        // Loads run from 0 to 99 / 7 = 14.1 and repeat every 100 processes, so sorting by them
        // meets ties: processes 1, 101, 201, 301 and 401 all have 37 / 7.
        process.cpuPercent = MetricValue<double>::of(static_cast<double>((i * 37) % 100) / 7.0);
        process.workingSetBytes = MetricValue<std::uint64_t>::of((i + 1) * 1'500'000ull);
        snapshot->processes.push_back(std::move(process));
    }
    f.snapshot = snapshot;

    const char* const keys[] = {"cpu.total", "mem.pressure", "disk.read", "disk.write", "net.rx", "net.tx",
                                "thermal.max"};
    // At 100 ns per tick the step is half a second, so each key gets 1,201 samples. Because
    // 5,000,000 leaves 38 when divided by 97, the value moves by 38 modulo 97 each time, which
    // makes a jagged line.
    for (std::int64_t t = f.wallTicks - 6'000'000'000; t <= f.wallTicks; t += 5'000'000) {
        for (const char* key : keys) f.history.append(key, t, static_cast<double>(t % 97));
    }

    std::vector<Insight> active;
    const InsightSeverity severities[] = {InsightSeverity::Critical, InsightSeverity::Warning, InsightSeverity::Warning,
                                          InsightSeverity::Info, InsightSeverity::Info};
    // severities is indexed by i, so its length and this bound must change together.
    for (int i = 0; i < 5; ++i) {
        std::string id = "rule." + std::to_string(i);
        Insight insight = makeInsight(id, "cpu", severities[i], 1.0, "A finding titled " + id,
                                      "One sentence that states what was measured, with its numbers.");
        insight.evidence = {"Evidence line one", "Evidence line two"};
        active.push_back(insight);
    }
    f.insights.merge(active, f.wallTicks);
}

void BM_SummaryPageFrame(benchmark::State& state) {
    testing::UiFixture f;
    fillMachine(f);
    PaintFrames(state, f);
}
BENCHMARK(BM_SummaryPageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
