#pragma once

#include <array>
#include <cstdint>

#include "core/Domain.h"

namespace vtl {

// When each slot is next due. Owned by the collector thread alone.
struct CollectionScheduler {
    std::array<double, kDomainCount> rates{};           // hertz; 0 never due
    std::array<std::int64_t, kDomainCount> lastRun{};   // monotonic ns; 0 never ran

    // Slot numbers of kDomainCount or more are ignored (isDue answers false).
    void setRate(Domain domain, double hz);
    bool isDue(Domain domain, std::int64_t nowNs) const;
    void markRun(Domain domain, std::int64_t nowNs);
};

}  // namespace vtl
