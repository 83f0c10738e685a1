#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "tests/support/UiFixture.h"

namespace vtl {
namespace {

// A busy desktop: 1000 processes, each started by one of the first 50 (so
// the tree is a few levels deep), all measured.
std::shared_ptr<const SystemSnapshot> thousandProcesses() {
    auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(1));
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ProcessInfo& process = snapshot->processes.emplace_back();
        process.pid = 4 * (i + 1);
        process.parentPid = i == 0 ? 0 : 4 * (1 + (i * 7919u) % std::min(i, 50u));
        process.name = "process-" + std::to_string(i) + ".exe";
        process.imagePath = "C:\\Program Files\\Vendor\\Product\\" + process.name;
        process.cpuPercent = MetricValue<double>::of(static_cast<double>((i * 37u) % 1000) / 10.0);
        process.workingSetBytes = MetricValue<std::uint64_t>::of(1'048'576ull * ((i * 13u) % 500));
        process.ioReadBytes = MetricValue<std::uint64_t>::of(4096ull * (i % 9));
        process.ioWriteBytes = MetricValue<std::uint64_t>::of(1024ull * (i % 5));
        process.threadCount = MetricValue<std::uint32_t>::of(1 + i % 40);
    }
    return snapshot;
}

// One whole frame of the Processes page (rail, status bar and table), drawn
// into the draw list.
void processesFrame(benchmark::State& state, bool treeView) {
    testing::UiFixture f;
    f.snapshot = thousandProcesses();
    f.ui.state.navigation.page = Page::Processes;
    f.ui.state.processTable.treeView = treeView;
    for (auto _ : state) {
        const DrawList& frame = f.paint();
        benchmark::DoNotOptimize(frame.calls().data());
    }
}

void BM_ProcessesPageListView(benchmark::State& state) { processesFrame(state, false); }
BENCHMARK(BM_ProcessesPageListView)->Unit(benchmark::kMicrosecond);

void BM_ProcessesPageTreeView(benchmark::State& state) { processesFrame(state, true); }
BENCHMARK(BM_ProcessesPageTreeView)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
