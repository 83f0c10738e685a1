/*
 * Decides slot by slot whether a full period has passed, from the rate setRate stored and the time
 * markRun last recorded.
 */
#include "core/CollectionScheduler.h"

namespace vtl {
namespace {

bool validSlot(Domain domain) {
    const int slot = static_cast<int>(domain);
    return slot >= 0 && static_cast<std::size_t>(slot) < kDomainCount;
}

std::size_t slotIndex(Domain domain) { return static_cast<std::size_t>(domain); }

}  // namespace

void CollectionScheduler::setRate(Domain domain, double hz) {
    if (validSlot(domain)) rates[slotIndex(domain)] = hz;
}

bool CollectionScheduler::isDue(Domain domain, std::int64_t nowNs) const {
    if (!validSlot(domain)) return false;
    const double rate = rates[slotIndex(domain)];
    // Returning here also keeps a zero rate out of the division below.
    if (rate <= 0.0) return false;
    const std::int64_t last = lastRun[slotIndex(domain)];
    if (last == 0) return true;
    // At 5 Hz the period is 0.2 s, so the slot is due from 200,000,000 ns after its last run.
    return static_cast<double>(nowNs - last) / 1e9 >= 1.0 / rate;
}

void CollectionScheduler::markRun(Domain domain, std::int64_t nowNs) {
    if (validSlot(domain)) lastRun[slotIndex(domain)] = nowNs;
}

}  // namespace vtl
