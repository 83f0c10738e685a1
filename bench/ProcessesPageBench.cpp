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
        process.user = i % 3 == 0 ? "NT AUTHORITY\\SYSTEM" : "DESKTOP-01\\alice";
        process.cpuPercent = MetricValue<double>::of(static_cast<double>((i * 37u) % 1000) / 10.0);
        process.workingSetBytes = MetricValue<std::uint64_t>::of(1'048'576ull * ((i * 13u) % 500));
        process.ioReadBytes = MetricValue<std::uint64_t>::of(4096ull * (i % 9));
        process.ioWriteBytes = MetricValue<std::uint64_t>::of(1024ull * (i % 5));
        process.threadCount = MetricValue<std::uint32_t>::of(1 + i % 40);
    }
    return snapshot;
}

// One whole frame of the Processes page (rail, status bar and table), drawn
// into the draw list, with the filter typed in.
void processesFrame(benchmark::State& state, bool treeView, std::u16string filter = {}) {
    testing::UiFixture f;
    f.snapshot = thousandProcesses();
    f.ui.state.navigation.page = Page::Processes;
    f.ui.state.processTable.treeView = treeView;
    f.ui.state.processTable.filter.text = std::move(filter);
    for (auto _ : state) {
        const DrawList& frame = f.paint();
        benchmark::DoNotOptimize(frame.calls().data());
    }
}

void BM_ProcessesPageListView(benchmark::State& state) { processesFrame(state, false); }
BENCHMARK(BM_ProcessesPageListView)->Unit(benchmark::kMicrosecond);

void BM_ProcessesPageTreeView(benchmark::State& state) { processesFrame(state, true); }
BENCHMARK(BM_ProcessesPageTreeView)->Unit(benchmark::kMicrosecond);

// Eleven names match (process-12, process-120 to 129); each of the others
// is searched in its name, user and whole path.
void BM_ProcessesPageListViewFiltered(benchmark::State& state) { processesFrame(state, false, u"Process-12"); }
BENCHMARK(BM_ProcessesPageListViewFiltered)->Unit(benchmark::kMicrosecond);

void BM_ProcessesPageTreeViewFiltered(benchmark::State& state) { processesFrame(state, true, u"Process-12"); }
BENCHMARK(BM_ProcessesPageTreeViewFiltered)->Unit(benchmark::kMicrosecond);

// A filter with a letter beyond ASCII that nothing holds: every text of every
// process is folded and searched to its end.
void BM_ProcessesPageListViewFilteredNoMatch(benchmark::State& state) { processesFrame(state, false, u"Caf\u00E9"); }
BENCHMARK(BM_ProcessesPageListViewFilteredNoMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
