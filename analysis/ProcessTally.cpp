#include "analysis/ProcessTally.h"

#include <algorithm>
#include <utility>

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

bool sameProcess(const ProcessUsage& entry, const ProcessInfo& process) {
    return entry.pid == process.pid && entry.creationTime == process.creationTime && entry.name == process.name;
}

}  // namespace

std::size_t ProcessTally::slotOf(std::uint32_t pid, std::int64_t creationTime) const {
    const std::uint64_t key = (std::uint64_t{pid} << 32) ^ static_cast<std::uint64_t>(creationTime);
    return static_cast<std::size_t>(mix(key)) & (slots_.size() - 1);
}

ProcessTally::Found ProcessTally::entryOf(const ProcessInfo& process) {
    // At most half full, so a probe ends soon at a free slot.
    if ((entries_.size() + 1) * 2 > slots_.size()) growTo(std::max(kFirstSlotCount, slots_.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = slotOf(process.pid, process.creationTime);
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint32_t index = slots_[slot] - 1;
        if (sameProcess(entries_[index], process)) return {index, false};
    }
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({process.name, process.pid, process.creationTime, 0.0, 0});
    slots_[slot] = index + 1;
    return {index, true};
}

void ProcessTally::clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), 0u);
}

void ProcessTally::keepOnly(const std::vector<bool>& keep) {
    std::vector<ProcessUsage> kept;
    kept.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (keep[i]) kept.push_back(std::move(entries_[i]));
    }
    entries_ = std::move(kept);
    growTo(slots_.size());
}

// Rebuilds the slots for the entries held, with `slotCount` slots (a power of two).
void ProcessTally::growTo(std::size_t slotCount) {
    slots_.assign(slotCount, 0u);
    const std::size_t mask = slotCount - 1;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        std::size_t slot = slotOf(entries_[index].pid, entries_[index].creationTime);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(index + 1);
    }
}

}  // namespace vtl
