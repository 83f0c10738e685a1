#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "tests/support/UiFixture.h"
#include "ui/pages/performance/PerfViews.h"

namespace vtl {
namespace {

constexpr std::int64_t frameNs = 16'000'000;  // the paint timer
constexpr std::int64_t minuteNs = 60'000'000'000;
constexpr double snapshotsPerSecond = 5;       // the CPU's default rate; it publishes most often
constexpr int snapshotsPerProcessPass = 5;     // processes are sampled once a second

// An idle machine: utilisation and rates hover, most processes sleep and a
// few wake now and then. Deterministic, so every run draws the same minute.
class IdleMachine {
public:
    explicit IdleMachine(std::size_t processCount) {
        for (std::uint32_t i = 0; i < processCount; ++i) {
            ProcessInfo& process = processes_.emplace_back();
            process.pid = 4 * (i + 1);
            process.parentPid = i == 0 ? 0 : 4 * (1 + (i * 7919u) % std::min<std::uint32_t>(i, 50u));
            process.name = "process-" + std::to_string(i) + ".exe";
            process.imagePath = "C:\\Program Files\\Vendor\\Product\\" + process.name;
            process.cpuPercent = MetricValue<double>::of(0);
            process.workingSetBytes = MetricValue<std::uint64_t>::of(1'048'576ull * (1 + (i * 13u) % 500));
            process.threadCount = MetricValue<std::uint32_t>::of(1 + i % 40);
        }
    }

    std::shared_ptr<const SystemSnapshot> next(std::uint64_t sequence) {
        auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(sequence));
        snapshot->cpu.utilization = MetricValue<double>::of(3.0 + 1.5 * wobble());
        snapshot->memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
        snapshot->memory.usedBytes = MetricValue<std::uint64_t>::of((6ull << 30) + (1ull << 20) * (sequence % 7));
        snapshot->memory.loadPercent = MetricValue<double>::of(37.5 + 0.2 * wobble());
        if (sequence % snapshotsPerProcessPass == 0) {
            for (std::size_t i = 0; i < processes_.size(); i += 37) {
                processes_[i].cpuPercent = MetricValue<double>::of(std::max(0.0, 0.4 * wobble()));
            }
        }
        snapshot->processes = processes_;
        return snapshot;
    }

    // What the collector records at each publication.
    void record(HistoryStore& store, std::int64_t wallTicks) {
        for (int view = 0; view < perfViewCount; ++view) {
            for (const std::string& key : perfViewSeriesKeys(static_cast<PerfView>(view))) {
                store.append(key, wallTicks, 3.0 + wobble());
            }
        }
    }

private:
    // -1 to 1, from a small linear congruential sequence.
    double wobble() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 40) / static_cast<double>(1ull << 23) - 1.0;
    }

    std::uint64_t state_ = 20261216;
    std::vector<ProcessInfo> processes_;
};

// One minute of the window on `page`, a frame every 16 ms and a snapshot
// every 200 ms. `whole`: every frame drawn whole, as a window that draws at
// timer rate does.
void idleMinute(benchmark::State& state, Page page, std::size_t processCount, bool whole) {
    for (auto _ : state) {
        testing::UiFixture f;
        IdleMachine machine(processCount);
        f.ui.state.navigation.page = page;
        std::uint64_t sequence = 0;
        const auto snapshotEveryNs = static_cast<std::int64_t>(1e9 / snapshotsPerSecond);
        std::int64_t nextSnapshotNs = 0;
        for (std::int64_t elapsed = 0; elapsed < minuteNs; elapsed += frameNs) {
            if (elapsed >= nextSnapshotNs) {
                f.snapshot = machine.next(++sequence);
                machine.record(f.history, f.wallTicks);
                nextSnapshotNs += snapshotEveryNs;
            }
            f.steadyNs += frameNs;
            f.wallTicks += frameNs / 100;  // the wall clock counts 100 ns ticks
            if (whole) f.ui.renderer.ForgetShown();
            f.paint();
            f.recorder->clear();
        }
        const FrameStats& stats = f.ui.renderer.stats;
        state.counters["presented/s"] = static_cast<double>(stats.framesPresented) / 60.0;
        state.counters["whole/s"] = static_cast<double>(stats.wholeFrames) / 60.0;
        state.counters["commands/s"] = static_cast<double>(stats.commandsReplayed) / 60.0;
    }
}

void BM_IdleMinuteSummary(benchmark::State& state) { idleMinute(state, Page::Summary, 200, false); }
void BM_IdleMinuteSummaryAtTimerRate(benchmark::State& state) { idleMinute(state, Page::Summary, 200, true); }
void BM_IdleMinutePerformance(benchmark::State& state) { idleMinute(state, Page::Performance, 200, false); }
void BM_IdleMinutePerformanceAtTimerRate(benchmark::State& state) {
    idleMinute(state, Page::Performance, 200, true);
}
void BM_IdleMinuteProcesses(benchmark::State& state) { idleMinute(state, Page::Processes, 1000, false); }
void BM_IdleMinuteProcessesAtTimerRate(benchmark::State& state) { idleMinute(state, Page::Processes, 1000, true); }

BENCHMARK(BM_IdleMinuteSummary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleMinuteSummaryAtTimerRate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleMinutePerformance)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleMinutePerformanceAtTimerRate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleMinuteProcesses)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleMinuteProcessesAtTimerRate)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vtl
