/*
 * Compares handing out the published snapshot with copying one outright, each at 100 and 10,000
 * processes. The first should stay flat as the count grows, while the second grows with it, since
 * every process record and its strings are duplicated. The data is built before the timed loops.
 */
#include <benchmark/benchmark.h>

#include "core/SnapshotSlot.h"

namespace vtl {
namespace {

// Reading the latest snapshot must cost a pointer copy, whatever the
// snapshot holds: compare 100 and 10,000 processes.
void BM_LatestSnapshot(benchmark::State& state) {
    SystemSnapshot snapshot;
    snapshot.processes.resize(static_cast<std::size_t>(state.range(0)));
    for (ProcessInfo& process : snapshot.processes) {
        process.name = "some-process-name.exe";
        process.imagePath = "C:\\Program Files\\Vendor\\Product\\some-process-name.exe";
    }
    SnapshotSlot::instance().publish(std::make_shared<const SystemSnapshot>(std::move(snapshot)));
    for (auto _ : state) {
        auto latest = SnapshotSlot::instance().latest();
        benchmark::DoNotOptimize(latest);
    }
}
BENCHMARK(BM_LatestSnapshot)->Arg(100)->Arg(10000);

void BM_DeepCopySnapshot(benchmark::State& state) {
    SystemSnapshot snapshot;
    snapshot.processes.resize(static_cast<std::size_t>(state.range(0)));
    for (ProcessInfo& process : snapshot.processes) process.imagePath = "C:\\Windows\\System32\\svchost.exe";
    for (auto _ : state) {
        // The copy is also destroyed within the iteration, so freeing its strings is timed too.
        SystemSnapshot copy = snapshot;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DeepCopySnapshot)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace vtl
