#include <benchmark/benchmark.h>

#include <cstdint>

#include "analysis/HistoryStore.h"

namespace vtl {
namespace {

constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kStartMs = 20'000 * kDayMs;

// One collector sample into a series that is already full: each append also
// evicts the oldest raw point, and every 240th closes a minute bucket.
void BM_Append(benchmark::State& state) {
    HistoryStore store;
    std::int64_t timeMs = kStartMs;
    for (int k = 0; k < 2 * 2400; ++k, timeMs += 250) store.append("cpu.total", timeMs * kTicksPerMs, k % 100);
    double value = 0.0;
    for (auto _ : state) {
        store.append("cpu.total", timeMs * kTicksPerMs, value);
        timeMs += 250;
        value = value < 100.0 ? value + 1.0 : 0.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Append);

// A Performance page sparkline: ten minutes over a full raw ring (2400
// points at 4 Hz), averaged down to 120 points.
void BM_SparklineQuery(benchmark::State& state) {
    HistoryStore store;
    std::int64_t timeMs = kStartMs;
    for (int k = 0; k < 2400; ++k, timeMs += 250) store.append("cpu.total", timeMs * kTicksPerMs, k % 100);
    const std::int64_t toTicks = (timeMs - 250) * kTicksPerMs;
    const std::int64_t fromTicks = toTicks - 10 * kMinuteMs * kTicksPerMs;
    for (auto _ : state) {
        auto points = store.query("cpu.total", fromTicks, toTicks, 120);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(store.query("cpu.total", fromTicks, toTicks, 120).size());
}
BENCHMARK(BM_SparklineQuery);

// The history view's live one-day range over a full day of minute buckets,
// averaged down to 600 points.
void BM_DayQuery(benchmark::State& state) {
    HistoryStore store;
    // One sample every 15 s for two days: 1440 minute buckets are held.
    std::int64_t timeMs = kStartMs;
    for (int k = 0; k < 4 * 2 * 1440; ++k, timeMs += 15'000) store.append("cpu.total", timeMs * kTicksPerMs, k % 100);
    const std::int64_t toTicks = (timeMs - 15'000 + 100) * kTicksPerMs;
    const std::int64_t fromTicks = toTicks - kDayMs * kTicksPerMs;
    for (auto _ : state) {
        auto points = store.query("cpu.total", fromTicks, toTicks, 600);
        benchmark::DoNotOptimize(points.data());
    }
    const auto series = store.series("cpu.total");
    state.counters["minuteBuckets"] = series ? static_cast<double>(series->minutes.size()) : 0.0;
    state.counters["points"] = static_cast<double>(store.query("cpu.total", fromTicks, toTicks, 600).size());
}
BENCHMARK(BM_DayQuery);

}  // namespace
}  // namespace vtl
