#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

// What each process has used so far in the open history minute and the open
// hour: the sum of its CPU readings and its peak working set in each. A
// process is its id and start time, and where the start time is unknown its
// id and name, so an id handed on to another program starts a new entry; the
// name is the one first seen. A plain value with no lock; its owner
// serialises calls.
//
// The collector folds about a thousand processes into it every second, so
// the lookup is a flat open-addressed table rather than a node map: one
// probe into a small array per process, no allocation once it has grown.

namespace vtl {

struct ProcessFigures {
    double cpuPercentSum = 0.0;  // the readings' sum; a missing reading adds 0
    std::uint64_t peakWorkingSetBytes = 0;

    void add(double cpuPercent, std::uint64_t workingSetBytes) {
        cpuPercentSum += cpuPercent;
        if (workingSetBytes > peakWorkingSetBytes) peakWorkingSetBytes = workingSetBytes;
    }
};

struct ProcessUsage {
    std::string name;
    std::uint32_t pid = 0;
    bool seenThisMinute = false;
    std::int64_t creationTime = 0;
    ProcessFigures minute;
    ProcessFigures hour;
};

class ProcessTally {
public:
    // The entry of `process`, made with zero figures when it has none. The
    // reference holds until the next call that adds or removes entries.
    ProcessUsage& entryOf(const ProcessInfo& process);
    const std::vector<ProcessUsage>& entries() const { return entries_; }

    // A new minute: every entry's minute figures back to zero.
    void startMinute();
    // Forgets every entry; the table keeps its size for the next hour.
    void clear();
    // Keeps the entries `keep` accepts, in their order.
    template <typename Keep>
    void keepOnly(Keep keep) {
        std::size_t kept = 0;
        for (ProcessUsage& entry : entries_) {
            if (!keep(entry)) continue;
            if (&entries_[kept] != &entry) entries_[kept] = std::move(entry);
            ++kept;
        }
        if (kept == entries_.size()) return;
        entries_.resize(kept);
        index(slots_.size());
    }

private:
    void index(std::size_t slotCount);
    std::size_t slotOf(std::uint32_t pid, std::int64_t creationTime) const;

    std::vector<ProcessUsage> entries_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is free
};

}  // namespace vtl
