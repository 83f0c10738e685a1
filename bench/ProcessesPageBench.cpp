#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/ThousandProcesses.h"

namespace vtl {
namespace {

// One whole frame of the Processes page (rail, status bar and table), drawn
// into the draw list, with the filter typed in, at a display tick that
// brings a new snapshot: the rows are filtered and sorted, or the tree is
// built, again. Frames between ticks keep the rows
// (ProcessesFrameAllocationsBench).
void processesFrame(benchmark::State& state, bool treeView, std::u16string filter = {}) {
    testing::UiFixture f;
    const std::shared_ptr<const SystemSnapshot> snapshots[] = {thousandProcesses(1), thousandProcesses(2)};
    std::size_t shown = 0;
    f.ui.state.navigation.page = Page::Processes;
    f.ui.state.processTable.treeView = treeView;
    f.ui.state.processTable.filter.text = std::move(filter);
    for (auto _ : state) {
        f.snapshot = snapshots[shown];
        shown = 1 - shown;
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
