#include <benchmark/benchmark.h>

#include "tests/support/UiFixture.h"

namespace vtl {
namespace {

// The frame every page stands on: rail, status bar and the waiting text or
// an empty page, drawn into the draw list. What remains is the pages' own cost.
void BM_PaintFrameShell(benchmark::State& state) {
    testing::UiFixture fixture;
    if (state.range(0) != 0) fixture.snapshot = testing::snapshotNumbered(42);
    fixture.ui.state.navigation.page = Page::Insights;  // no active insights: an empty list
    for (auto _ : state) {
        fixture.steadyNs += 16'000'000;
        benchmark::DoNotOptimize(fixture.paint().calls().size());
    }
}
BENCHMARK(BM_PaintFrameShell)->Arg(0)->Arg(1);

}  // namespace
}  // namespace vtl
