#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/HistoryStore.h"

// Every heap block of this program is counted at its usable size, so the
// soak below can say how much the store holds, allocator rounding included.
namespace {

std::atomic<std::int64_t> liveHeapBytes{0};
std::atomic<std::int64_t> peakHeapBytes{0};

void* countedAllocation(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    const auto live = liveHeapBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)),
                                              std::memory_order_relaxed) +
                      static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t peak = peakHeapBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakHeapBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    return block;
}

void countedRelease(void* block) noexcept {
    if (block == nullptr) return;
    liveHeapBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* block) noexcept { countedRelease(block); }
void operator delete[](void* block) noexcept { countedRelease(block); }
void operator delete(void* block, std::size_t) noexcept { countedRelease(block); }
void operator delete[](void* block, std::size_t) noexcept { countedRelease(block); }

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

// A desktop's process list: a thousand processes whose names run from short
// to longer than a string keeps inline, a few busy, most idle, each with a
// working set of its own.
std::vector<ProcessInfo> thousandProcesses() {
    static const std::array<const char*, 8> names = {
        "svchost.exe", "chrome.exe", "RuntimeBroker.exe", "conhost.exe", "SearchIndexer.exe",
        "msedgewebview2.exe", "explorer.exe", "MicrosoftEdgeUpdate.exe"};
    std::vector<ProcessInfo> processes(1000);
    for (std::uint32_t i = 0; i < processes.size(); ++i) {
        ProcessInfo& process = processes[i];
        process.pid = 4 * (i + 2);
        process.creationTime = 133'000'000'000'000'000 + i;
        process.name = names[i % names.size()];
        process.cpuPercent = MetricValue<double>::of(i % 50 == 0 ? 35.0 + i % 7 : 0.1 * (i % 13));
        process.workingSetBytes = MetricValue<std::uint64_t>::of((4 + i % 300) * 1024 * 1024);
    }
    return processes;
}

// A few processes end and others take their place every second: a new id
// and start time under the same name, as a restarted helper has.
void churn(std::vector<ProcessInfo>& processes, std::int64_t pass) {
    for (int k = 0; k < 3; ++k) {
        ProcessInfo& replaced = processes[static_cast<std::size_t>((pass * 7 + k * 331) % 1000)];
        replaced.pid += 4000;
        replaced.creationTime += 1'000'000'000;
    }
}

// One process pass of a thousand processes into a store that has run for a
// while: each pass also closes a minute one time in sixty, and an hour one
// time in 3600, whose costs are spread over the passes.
void BM_ProcessPass(benchmark::State& state) {
    HistoryStore store;
    std::vector<ProcessInfo> processes = thousandProcesses();
    std::int64_t timeMs = kStartMs;
    std::int64_t pass = 0;
    for (; pass < 2 * 60; ++pass, timeMs += 1000) {
        churn(processes, pass);
        store.appendProcesses(timeMs * kTicksPerMs, processes);
    }
    for (auto _ : state) {
        churn(processes, pass++);
        store.appendProcesses(timeMs * kTicksPerMs, processes);
        timeMs += 1000;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(processes.size()));
    state.counters["processes"] = static_cast<double>(processes.size());
}
BENCHMARK(BM_ProcessPass)->Unit(benchmark::kMicrosecond);

// The whole store after a month: 31 simulated days of what the collector
// records, at the retention given (days): every metric series at four
// publications a second, a pass of a thousand processes every second and a
// full event log. "peakMiB" is the most the store held at any time, counted
// from before it was made; "heldMiB" what it holds at the end.
void BM_MonthSoak(benchmark::State& state) {
    static const std::array<std::string, 9> keys = {"cpu.total", "mem.pressure", "gpu.util",
                                                    "disk.read", "disk.write",   "net.rx",
                                                    "net.tx",    "power.battery", "thermal.max"};
    constexpr std::int64_t kDays = 31;
    std::vector<ProcessInfo> processes = thousandProcesses();
    for (auto _ : state) {
        const std::int64_t before = liveHeapBytes.load();
        peakHeapBytes.store(before);
        auto store = std::make_unique<HistoryStore>();
        store->setRetentionDays(static_cast<int>(state.range(0)));
        for (int event = 0; event < 500; ++event) {
            store->appendEvent(kStartMs * kTicksPerMs, "processes", "Process 4242 terminated by user action");
        }
        std::int64_t timeMs = kStartMs;
        for (std::int64_t second = 0; second < kDays * 86'400; ++second) {
            for (int quarter = 0; quarter < 4; ++quarter, timeMs += 250) {
                for (const std::string& key : keys) store->append(key, timeMs * kTicksPerMs, static_cast<double>((second + quarter) % 100));
            }
            churn(processes, second);
            store->appendProcesses(timeMs * kTicksPerMs, processes);
        }
        const double mib = 1024.0 * 1024.0;
        state.counters["heldMiB"] = static_cast<double>(liveHeapBytes.load() - before) / mib;
        state.counters["peakMiB"] = static_cast<double>(peakHeapBytes.load() - before) / mib;
        const ProcessTopsExtent extent = store->processTopsExtent();
        state.counters["topMinutes"] = static_cast<double>(extent.minutes);
        state.counters["topHours"] = static_cast<double>(extent.hours);
        state.counters["tallied"] = static_cast<double>(extent.tallied);
    }
}
BENCHMARK(BM_MonthSoak)->Arg(7)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vtl
