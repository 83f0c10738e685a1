#pragma once

#include <chrono>
#include <cstdint>

namespace vtl::win {

// Monotonic nanoseconds, for elapsed time between two samples.
inline std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace vtl::win
