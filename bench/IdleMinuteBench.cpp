#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"
#include "ui/pages/performance/PerfViews.h"

namespace vtl {
namespace {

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

// One minute of the window on `page` at the default display interval, a
// snapshot every 200 ms, driven as a shell drives it: Update whenever the
// wait it returned runs out or a snapshot is published (the collector wakes
// nothing, so that is only the worst case of a shell's timer). With
// `keyEverySecond`, Space (pause, then resume: the status bar changes
// either way) arrives each second between ticks, and is counted late unless
// presented within the call that handed it over.
void idleMinute(benchmark::State& state, Page page, std::size_t processCount, bool treeView, PerfView perfView,
                bool keyEverySecond) {
    for (auto _ : state) {
        testing::UiFixture f;
        IdleMachine machine(processCount);
        f.ui.state.navigation.page = page;
        f.ui.state.navigation.perfView = perfView;
        f.ui.state.processTable.treeView = treeView;
        std::uint64_t sequence = 0;
        const auto snapshotEveryNs = static_cast<std::int64_t>(1e9 / snapshotsPerSecond);
        const std::int64_t startNs = f.steadyNs;
        std::int64_t nextSnapshotNs = 0;
        std::int64_t nextWakeNs = 0;
        std::int64_t nextKeyNs = 500'000'000;
        std::int64_t keysLate = 0;
        for (std::int64_t elapsed = 0; elapsed < minuteNs;) {
            const std::int64_t next = std::min({nextSnapshotNs, nextWakeNs, keyEverySecond ? nextKeyNs : minuteNs});
            f.wallTicks += (next - elapsed) / 100;  // the wall clock counts 100 ns ticks
            elapsed = next;
            f.steadyNs = startNs + elapsed;
            if (elapsed >= nextSnapshotNs) {
                f.snapshot = machine.next(++sequence);
                machine.record(f.history, f.wallTicks);
                nextSnapshotNs += snapshotEveryNs;
            }
            const std::int64_t presentedBefore = f.ui.renderer.stats.framesPresented;
            const bool key = keyEverySecond && elapsed >= nextKeyNs;
            if (key) {
                f.ui.KeyDown(keys::Space, false);
                nextKeyNs += 1'000'000'000;
            }
            nextWakeNs = elapsed + static_cast<std::int64_t>(f.ui.Update()) * 1'000'000;
            if (key && f.ui.renderer.stats.framesPresented == presentedBefore) ++keysLate;
            f.recorder->clear();
        }
        const FrameStats& stats = f.ui.renderer.stats;
        state.counters["built/s"] = static_cast<double>(stats.framesBuilt) / 60.0;
        state.counters["presented/s"] = static_cast<double>(stats.framesPresented) / 60.0;
        state.counters["whole/s"] = static_cast<double>(stats.wholeFrames) / 60.0;
        state.counters["commands/s"] = static_cast<double>(stats.commandsReplayed) / 60.0;
        state.counters["keysLate"] = static_cast<double>(keysLate);
    }
}

template <typename... Args>
void registerIdle(const std::string& name, Args... args) {
    benchmark::RegisterBenchmark(("IdleMinute/" + name).c_str(),
                                 [=](benchmark::State& state) { idleMinute(state, args...); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// Every page the idle goal names, still and with a key a second.
const int registered = [] {
    struct View {
        const char* name;
        Page page;
        std::size_t processes;
        bool tree;
        PerfView perfView;
    };
    std::vector<View> views = {{"Summary", Page::Summary, 200, false, PerfView::Cpu},
                               {"ProcessesList", Page::Processes, 1000, false, PerfView::Cpu},
                               {"ProcessesTree", Page::Processes, 1000, true, PerfView::Cpu},
                               {"Services", Page::Services, 200, false, PerfView::Cpu}};
    for (int k = 0; k < perfViewCount; ++k) {
        const auto view = static_cast<PerfView>(k);
        views.push_back({perfViewLabel(view), Page::Performance, 200, false, view});
    }
    for (const View& v : views) {
        registerIdle(std::string(v.name), v.page, v.processes, v.tree, v.perfView, false);
        registerIdle(std::string(v.name) + "WithAKeyASecond", v.page, v.processes, v.tree, v.perfView, true);
    }
    return 0;
}();

}  // namespace
}  // namespace vtl
