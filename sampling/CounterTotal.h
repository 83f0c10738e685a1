#pragma once

#include <cstdint>

// A cumulative system counter (bytes moved, processor ticks) as a series that
// only grows while the program runs. The system's own count can step back:
// an adapter reset or driver reload restarts it, and some kernels let idle
// and I/O-wait time dip. Such a step adds nothing and the count goes on from
// the new reading, so a scraper never mistakes it for a restart.

namespace vtl::sampling {

class CounterTotal {
public:
    // Takes one reading of the system's counter and returns the total: the
    // first reading itself, then that plus every forward step since.
    std::uint64_t advance(std::uint64_t reading);

    // The reading last taken.
    std::uint64_t reading() const { return reading_; }

private:
    bool started_ = false;
    std::uint64_t reading_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace vtl::sampling
