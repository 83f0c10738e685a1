#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "sampling/ImagePathCache.h"
#include "win/portable/ProcessSampleState.h"
#include "win/portable/ProcessSnapshot.h"

namespace vtl::win {
namespace {

constexpr char16_t kImageName[] = u"svchost.exe";

// A snapshot of `count` processes, each followed by room for four threads
// as the system lays them out. `generation` shifts the last process's id and
// creation time, standing for one process that exited and one that started.
std::vector<unsigned char> fabricatedSnapshot(std::size_t count, std::int64_t generation) {
    constexpr std::size_t kStride = sizeof(NativeProcessEntry) + 4 * 0x50;
    std::vector<unsigned char> bytes(count * kStride, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const bool replaced = i + 1 == count;
        NativeProcessEntry entry{};
        entry.nextEntryOffset = i + 1 < count ? static_cast<std::uint32_t>(kStride) : 0u;
        entry.threadCount = 4;
        entry.processId = 4 * (i + 1) + (replaced ? 100'000 * static_cast<std::uint64_t>(generation) : 0);
        entry.createTime = replaced ? generation : 1;
        entry.userTime = generation * 1'000;
        entry.kernelTime = generation * 500;
        entry.workingSetBytes = 1 << 22;
        entry.readTransferBytes = generation * 4096;
        entry.imageName.lengthBytes = sizeof kImageName - 2;
        entry.imageName.text = kImageName;
        std::memcpy(bytes.data() + i * kStride, &entry, sizeof entry);
    }
    return bytes;
}

std::string decodeAscii(std::u16string_view name) { return std::string(name.begin(), name.end()); }

// One enumeration's portable work: walk, measure, look the paths up. The
// `opens/enum` counter is how many processes had to be opened for a path per
// enumeration; with the cache it is the number of newly started processes.
void BM_EnumerateWithPathCache(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool oneNewProcessEach = state.range(1) != 0;
    ProcessSampleState samples;
    sampling::ImagePathCache paths;
    std::int64_t opens = 0;
    std::int64_t generation = 1;
    std::vector<unsigned char> snapshot = fabricatedSnapshot(count, generation);
    const auto enumerate = [&](std::int64_t nowNs) {
        const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(snapshot.data(), snapshot.size());
        std::vector<ProcessInfo> records = samples.measure(entries, nowNs, {}, {}, decodeAscii);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].imagePath = paths.pathFor({entries[i].pid, entries[i].createTime}, [&opens] {
                ++opens;
                return std::string("C:\\Windows\\System32\\svchost.exe");
            });
        }
        paths.forgetUnseen();
        return records;
    };
    enumerate(0);  // the first enumeration opens every process once
    opens = 0;
    std::int64_t nowNs = 0;
    for (auto _ : state) {
        if (oneNewProcessEach) {
            state.PauseTiming();
            snapshot = fabricatedSnapshot(count, ++generation);
            state.ResumeTiming();
        }
        nowNs += 1'000'000'000;
        benchmark::DoNotOptimize(enumerate(nowNs));
    }
    state.counters["opens/enum"] = benchmark::Counter(static_cast<double>(opens) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EnumerateWithPathCache)->Args({300, 0})->Args({300, 1})->Args({2000, 0});

}  // namespace
}  // namespace vtl::win
