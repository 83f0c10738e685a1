#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

// What each process has used so far in one open history bucket: the sum of
// its CPU readings and its peak working set. A process is its id, creation
// time and name together, so an id handed on to another program starts a
// new entry. A plain value with no lock; its owner serialises calls.
//
// The collector folds about a thousand processes into it every second, so
// the lookup is a flat open-addressed table rather than a node map: one
// probe into a small array per process, no allocation once it has grown.

namespace vtl {

struct ProcessUsage {
    std::string name;
    std::uint32_t pid = 0;
    std::int64_t creationTime = 0;
    double cpuPercentSum = 0.0;  // the readings' sum; a missing reading adds 0
    std::uint64_t peakWorkingSetBytes = 0;
};

class ProcessTally {
public:
    struct Found {
        std::uint32_t index;
        bool added;
    };

    // The entry of `process`, made with zero figures when it has none.
    Found entryOf(const ProcessInfo& process);
    ProcessUsage& at(std::uint32_t index) { return entries_[index]; }
    const std::vector<ProcessUsage>& entries() const { return entries_; }

    // Forgets every entry; the table keeps its size for the next bucket.
    void clear();
    // Keeps the entries whose index `keep` accepts; indexes change.
    void keepOnly(const std::vector<bool>& keep);

private:
    void growTo(std::size_t slotCount);
    std::size_t slotOf(std::uint32_t pid, std::int64_t creationTime) const;

    std::vector<ProcessUsage> entries_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is free
};

}  // namespace vtl
