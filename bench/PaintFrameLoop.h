#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/UiFixture.h"

namespace vtl {

// Paints one frame per iteration, 16 ms apart on the fixture's clock, and
// labels the run with the drawing calls of the last frame, so a change in the
// work measured shows beside the time.
inline void PaintFrames(benchmark::State& state, testing::UiFixture& fixture) {
    std::size_t calls = 0;
    for (auto _ : state) {
        fixture.steadyNs += 16'000'000;
        calls = fixture.paint().calls().size();
        benchmark::DoNotOptimize(calls);
    }
    state.SetLabel(std::to_string(calls) + " drawing calls");
}

}  // namespace vtl
