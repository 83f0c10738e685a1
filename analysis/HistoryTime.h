#pragma once

#include <cstdint>

// The history's units: it keeps milliseconds since 1970-01-01T00:00:00Z and
// rolls them up into whole minutes and whole hours.

namespace vtl {

inline constexpr std::int64_t kMillisPerMinute = 60'000;
inline constexpr std::int64_t kMillisPerHour = 3'600'000;
inline constexpr std::int64_t kMillisPerDay = 86'400'000;
// Windows up to ten and a half minutes are answered from raw samples.
inline constexpr std::int64_t kRawWindowLimitMs = 630'000;

}  // namespace vtl
