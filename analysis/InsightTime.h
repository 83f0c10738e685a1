#pragma once

#include <cstdint>

namespace vtl {

// Evaluation times are system-clock 100 ns ticks since 1970; windows and
// insight times are milliseconds.
inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;

}  // namespace vtl
