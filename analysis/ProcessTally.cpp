#include "analysis/ProcessTally.h"

#include <algorithm>

namespace vtl {

namespace {

constexpr std::size_t kFirstSlotCount = 2048;

// A 64-bit finaliser: ids are small and close together, creation times
// differ in their low bits; both must spread over the whole table.
std::uint64_t mix(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

// An id and a known start time name one process; the name tells programs
// apart only where the start time is unknown (0). Comparing it always would
// cost a third of a pass.
bool sameProcess(const ProcessUsage& entry, const ProcessInfo& process) {
    return entry.pid == process.pid && entry.creationTime == process.creationTime &&
           (process.creationTime != 0 || entry.name == process.name);
}

}  // namespace

std::size_t ProcessTally::slotOf(std::uint32_t pid, std::int64_t creationTime) const {
    const std::uint64_t key = (std::uint64_t{pid} << 32) ^ static_cast<std::uint64_t>(creationTime);
    return static_cast<std::size_t>(mix(key)) & (slots_.size() - 1);
}

ProcessUsage& ProcessTally::entryOf(const ProcessInfo& process) {
    // At most half full, so a probe ends soon at a free slot.
    if ((entries_.size() + 1) * 2 > slots_.size()) index(std::max(kFirstSlotCount, slots_.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = slotOf(process.pid, process.creationTime);
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
        ProcessUsage& entry = entries_[slots_[slot] - 1];
        if (sameProcess(entry, process)) return entry;
    }
    ProcessUsage& added = entries_.emplace_back();
    added.name = process.name;
    added.pid = process.pid;
    added.creationTime = process.creationTime;
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    return added;
}

void ProcessTally::startMinute() {
    for (ProcessUsage& entry : entries_) {
        entry.minute = {};
        entry.seenThisMinute = false;
    }
}

void ProcessTally::clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), 0u);
}

// Rebuilds the slots for the entries held, with `slotCount` slots (a power of two).
void ProcessTally::index(std::size_t slotCount) {
    slots_.assign(slotCount, 0u);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = slotOf(entries_[i].pid, entries_[i].creationTime);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

}  // namespace vtl
