#pragma once

#include <chrono>
#include <cstdint>

namespace vtl {

// Monotonic nanoseconds, for due tests and elapsed times.
inline std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// System-clock time in 100-nanosecond ticks since 1970-01-01T00:00:00Z.
inline std::int64_t wallNowTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace vtl
