#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>

#include "bench/ThousandProcesses.h"

// Every call of the global operator new in this program is counted, so a
// run can say how many heap blocks one frame takes.
namespace {

std::atomic<std::int64_t> allocations{0};

void* countedAllocation(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace vtl {
namespace {

// The Processes page with 1000 processes, shown once; then each iteration
// does `between` (what happened since the last frame) and builds a frame,
// and the run reports the heap blocks taken per frame. The fixture's window
// is a draw list that keeps what it was sent; it keeps only the last frame's
// here, as a window's pixels do.
void countFrames(benchmark::State& state, bool treeView, const std::function<void(testing::UiFixture&)>& between) {
    testing::UiFixture f;
    f.snapshot = thousandProcesses();
    f.ui.state.navigation.page = Page::Processes;
    f.ui.state.processTable.treeView = treeView;
    f.paint();
    const std::int64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        f.steadyNs += 16'000'000;
        between(f);
        f.recorder->clear();
        f.ui.Paint();
        benchmark::DoNotOptimize(f.ui.renderer.frame().calls().data());
    }
    const std::int64_t taken = allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(taken) / static_cast<double>(state.iterations()));
}

void nothing(testing::UiFixture&) {}

// Nothing changed since the last frame (the pointer moved over the table):
// the same snapshot in the same order.
void BM_IdleFrameListView(benchmark::State& state) { countFrames(state, false, nothing); }
BENCHMARK(BM_IdleFrameListView)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameTreeView(benchmark::State& state) { countFrames(state, true, nothing); }
BENCHMARK(BM_IdleFrameTreeView)->Unit(benchmark::kMicrosecond);

// A wheel notch down, then up again: the same rows, other ones visible.
void BM_ScrollFrameListView(benchmark::State& state) {
    int notch = -120;
    countFrames(state, false, [&notch](testing::UiFixture& f) {
        f.ui.Wheel(notch);
        notch = -notch;
    });
}
BENCHMARK(BM_ScrollFrameListView)->Unit(benchmark::kMicrosecond);

// A display tick brings a new snapshot every frame: the rows must be made
// again from it.
void BM_NewSnapshotFrameListView(benchmark::State& state) {
    const std::shared_ptr<const SystemSnapshot> snapshots[] = {thousandProcesses(1), thousandProcesses(2)};
    int shown = 0;
    countFrames(state, false, [&](testing::UiFixture& f) {
        shown = 1 - shown;
        f.snapshot = snapshots[shown];
        f.ui.Refresh();
    });
}
BENCHMARK(BM_NewSnapshotFrameListView)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl
