#include "analysis/ProcessTopsHistory.h"

#include <algorithm>
#include <map>
#include <utility>

#include "analysis/HistoryTime.h"
#include "analysis/RollupChoice.h"

namespace vtl {

namespace {

using Figures = ProcessFigures ProcessUsage::*;  // the minute's or the hour's

// A reading that is missing, negative or NaN adds nothing.
double cpuReading(const ProcessInfo& process) {
    const double value = process.cpuPercent.value;
    return process.cpuPercent.available() && value > 0.0 ? value : 0.0;
}

std::uint64_t workingSetReading(const ProcessInfo& process) {
    return process.workingSetBytes.available() ? process.workingSetBytes.value : 0;
}

auto cpuSumIn(Figures figures) {
    return [figures](const ProcessUsage& entry) { return (entry.*figures).cpuPercentSum; };
}

auto peakIn(Figures figures) {
    return [figures](const ProcessUsage& entry) { return (entry.*figures).peakWorkingSetBytes; };
}

// Ties go to the lower id, then the name, then the earlier start, so the
// result never depends on the order the processes were listed in.
template <typename Figure>
bool ranksBefore(const ProcessUsage& a, const ProcessUsage& b, Figure figure) {
    if (figure(a) != figure(b)) return figure(a) > figure(b);
    if (a.pid != b.pid) return a.pid < b.pid;
    if (a.name != b.name) return a.name < b.name;
    return a.creationTime < b.creationTime;
}

// The leading few entries by `figure`, highest first, in one pass over the
// entries; an entry whose figure is 0 used nothing and explains nothing.
template <typename Figure>
std::vector<const ProcessUsage*> leaders(const std::vector<ProcessUsage>& entries, Figure figure) {
    std::vector<const ProcessUsage*> best;
    best.reserve(kProcessTopsPerBucket + 1);
    for (const ProcessUsage& entry : entries) {
        if (!(figure(entry) > 0)) continue;
        if (best.size() == kProcessTopsPerBucket && !ranksBefore(entry, *best.back(), figure)) continue;
        const auto at = std::find_if(best.begin(), best.end(),
                                     [&](const ProcessUsage* held) { return ranksBefore(entry, *held, figure); });
        best.insert(at, &entry);
        if (best.size() > kProcessTopsPerBucket) best.pop_back();
    }
    return best;
}

// The leaders by one bucket's figures, CPU as the mean of the sums over
// `cpuShares` (passes, or buckets).
ProcessTops topsOf(const std::vector<ProcessUsage>& entries, Figures figures, double cpuShares) {
    ProcessTops tops;
    for (const ProcessUsage* entry : leaders(entries, cpuSumIn(figures))) {
        tops.cpu.push_back({entry->name, entry->pid, (entry->*figures).cpuPercentSum / cpuShares});
    }
    for (const ProcessUsage* entry : leaders(entries, peakIn(figures))) {
        tops.memory.push_back(
            {entry->name, entry->pid, static_cast<double>((entry->*figures).peakWorkingSetBytes)});
    }
    return tops;
}

// Over several buckets a process's CPU is its mean over all of them (a
// bucket it did not lead counts as 0) and its memory its highest peak; each
// bucket's leaders are all that is left of it.
ProcessTops merged(const std::vector<ProcessTops>& buckets) {
    if (buckets.size() == 1) return buckets.front();
    std::map<std::pair<std::uint32_t, std::string>, ProcessUsage> byProcess;
    auto figuresOf = [&](const ProcessTop& top) -> ProcessFigures& {
        ProcessUsage& entry = byProcess[{top.pid, top.name}];
        entry.pid = top.pid;
        entry.name = top.name;
        return entry.hour;
    };
    for (const ProcessTops& bucket : buckets) {
        for (const ProcessTop& top : bucket.cpu) figuresOf(top).add(top.value, 0);
        for (const ProcessTop& top : bucket.memory) figuresOf(top).add(0, static_cast<std::uint64_t>(top.value));
    }
    std::vector<ProcessUsage> entries;
    entries.reserve(byProcess.size());
    for (auto& [process, entry] : byProcess) entries.push_back(std::move(entry));
    return topsOf(entries, &ProcessUsage::hour, static_cast<double>(buckets.size()));
}

template <typename StoredTops>
std::vector<ProcessTop> unpacked(const StoredTops& stored, std::uint8_t count) {
    std::vector<ProcessTop> tops;
    tops.reserve(count);
    for (std::uint8_t i = 0; i < count; ++i) tops.push_back({*stored[i].name, stored[i].pid, stored[i].value});
    return tops;
}

}  // namespace

void ProcessTopsHistory::recordPass(std::int64_t timeMs, std::span<const ProcessInfo> processes,
                                    int retentionDays) {
    const std::int64_t minuteStart = timeMs / kMillisPerMinute * kMillisPerMinute;
    const std::int64_t hourStart = timeMs / kMillisPerHour * kMillisPerHour;
    const std::int64_t retentionMs = std::int64_t{retentionDays} * kMillisPerDay;
    if (started_ && minuteStart != minute_.startMs) closeMinute(minuteStart - kMillisPerDay);
    if (started_ && hourStart != hour_.startMs) closeHour(hourStart - retentionMs);
    started_ = true;
    minute_.startMs = minuteStart;
    hour_.startMs = hourStart;

    for (const ProcessInfo& process : processes) {
        ProcessUsage& entry = tally_.entryOf(process);
        const double cpu = cpuReading(process);
        const std::uint64_t workingSet = workingSetReading(process);
        entry.minute.add(cpu, workingSet);
        entry.hour.add(cpu, workingSet);
        entry.seenThisMinute = true;
    }
    ++minute_.passes;
    ++hour_.passes;

    trimFront(hours_, timeMs - retentionMs);
    trimFront(minutes_, timeMs - kMillisPerDay);
}

void ProcessTopsHistory::closeMinute(std::int64_t cutoffMs) {
    if (minute_.passes > 0) {
        minutes_.push_back(stored(minute_.startMs, topsOf(tally_.entries(), &ProcessUsage::minute, minute_.passes)));
        trimFront(minutes_, cutoffMs);
        forgetHourProcessesOutOfReach();
    }
    tally_.startMinute();
    minute_.passes = 0;
}

void ProcessTopsHistory::closeHour(std::int64_t cutoffMs) {
    if (hour_.passes > 0) {
        hours_.push_back(stored(hour_.startMs, topsOf(tally_.entries(), &ProcessUsage::hour, hour_.passes)));
        trimFront(hours_, cutoffMs);
    }
    tally_.clear();
    hour_.passes = 0;
}

// A process missing from a whole minute has ended, and its figures for the
// hour are final. Once three others have used more CPU and three others
// have peaked higher, it can never lead the hour: the others' figures only
// grow. Forgetting it keeps the tally to the running processes and a few
// ended ones, however many short-lived processes came and went.
void ProcessTopsHistory::forgetHourProcessesOutOfReach() {
    const std::vector<ProcessUsage>& entries = tally_.entries();
    if (entries.size() <= kProcessTopsPerBucket) return;
    const auto cpuLeaders = leaders(entries, cpuSumIn(&ProcessUsage::hour));
    const auto memoryLeaders = leaders(entries, peakIn(&ProcessUsage::hour));
    const double cpuFloor = cpuLeaders.size() == kProcessTopsPerBucket ? cpuLeaders.back()->hour.cpuPercentSum : 0.0;
    const std::uint64_t peakFloor =
        memoryLeaders.size() == kProcessTopsPerBucket ? memoryLeaders.back()->hour.peakWorkingSetBytes : 0;
    // Below both floors, not at them: a tie might still lead by its id.
    tally_.keepOnly([&](const ProcessUsage& entry) {
        return entry.seenThisMinute ||
               !(entry.hour.cpuPercentSum < cpuFloor && entry.hour.peakWorkingSetBytes < peakFloor);
    });
}

ProcessTopsHistory::StoredBucket ProcessTopsHistory::stored(std::int64_t startMs, const ProcessTops& tops) {
    StoredBucket bucket;
    bucket.startMs = startMs;
    auto pack = [this](const std::vector<ProcessTop>& from, auto& to, std::uint8_t& count) {
        count = static_cast<std::uint8_t>(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            to[i] = {names_.acquire(from[i].name), from[i].pid, static_cast<float>(from[i].value)};
        }
    };
    pack(tops.cpu, bucket.cpu, bucket.cpuCount);
    pack(tops.memory, bucket.memory, bucket.memoryCount);
    return bucket;
}

void ProcessTopsHistory::trimFront(std::deque<StoredBucket>& buckets, std::int64_t cutoffMs) {
    while (!buckets.empty() && buckets.front().startMs < cutoffMs) {
        const StoredBucket& oldest = buckets.front();
        for (std::uint8_t i = 0; i < oldest.cpuCount; ++i) names_.release(oldest.cpu[i].name);
        for (std::uint8_t i = 0; i < oldest.memoryCount; ++i) names_.release(oldest.memory[i].name);
        buckets.pop_front();
    }
}

// Not a binary search: a wall clock set back leaves the buckets out of order.
std::vector<ProcessTops> ProcessTopsHistory::topsBetween(const std::deque<StoredBucket>& closed,
                                                         const OpenBucket& open, Figures figures,
                                                         std::int64_t fromMs, std::int64_t toMs) const {
    std::vector<ProcessTops> found;
    for (const StoredBucket& bucket : closed) {
        if (bucket.startMs < fromMs || bucket.startMs >= toMs) continue;
        found.push_back({unpacked(bucket.cpu, bucket.cpuCount), unpacked(bucket.memory, bucket.memoryCount)});
    }
    if (open.passes > 0 && open.startMs >= fromMs && open.startMs < toMs) {
        found.push_back(topsOf(tally_.entries(), figures, open.passes));
    }
    return found;
}

std::optional<ProcessTops> ProcessTopsHistory::topsFor(std::int64_t fromMs, std::int64_t toMs,
                                                       std::int64_t pointFromMs, std::int64_t pointToMs) const {
    if (fromMs >= toMs) return std::nullopt;
    std::vector<ProcessTops> found;
    if (toMs - fromMs <= kRawWindowLimitMs) {
        const std::int64_t minuteStart = pointFromMs / kMillisPerMinute * kMillisPerMinute;
        found = topsBetween(minutes_, minute_, &ProcessUsage::minute, minuteStart, minuteStart + kMillisPerMinute);
    } else {
        // A point stands at least for its own bucket.
        const std::int64_t endMs = std::max(pointToMs, pointFromMs + 1);
        switch (rollupForWindow(minutes_, hours_, fromMs, toMs)) {
        case Rollup::Minutes:
            found = topsBetween(minutes_, minute_, &ProcessUsage::minute, pointFromMs, endMs);
            break;
        case Rollup::Hours: found = topsBetween(hours_, hour_, &ProcessUsage::hour, pointFromMs, endMs); break;
        case Rollup::None: break;
        }
    }
    if (found.empty()) return std::nullopt;
    return merged(found);
}

ProcessTopsExtent ProcessTopsHistory::extent() const {
    return {minutes_.size(), hours_.size(), names_.size(), tally_.entries().size()};
}

}  // namespace vtl
