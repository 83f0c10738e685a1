#pragma once

#include <cstdint>

#include "analysis/HistoryTime.h"

// Which rollup answers a window that the raw samples do not: the rule that
// the metric series and the process tops kept beside them share, so that a
// window is charted and explained at the same resolution. Works on any two
// oldest-first queues of buckets that have a `startMs`.

namespace vtl {

enum class Rollup { None, Minutes, Hours };

namespace rollup_detail {

// Both rollups are trimmed relative to the newest sample, whole buckets at a
// time, so a window that ends now and spans exactly what a rollup is meant to
// hold starts up to one bucket before that rollup's oldest bucket. It still
// counts as reaching the window's start: otherwise a live one-day window would
// always fall back to hour buckets, and a live seven-day window at seven days'
// retention to the last day of minute buckets.
template <typename Queue>
bool reachesBack(const Queue& buckets, std::int64_t resolutionMs, std::int64_t fromMs) {
    return !buckets.empty() && buckets.front().startMs <= fromMs + resolutionMs;
}

template <typename Queue>
bool overlaps(const Queue& buckets, std::int64_t fromMs, std::int64_t toMs) {
    return !buckets.empty() && buckets.back().startMs >= fromMs && buckets.front().startMs <= toMs;
}

// While the history is younger than a day the minutes hold everything the
// hours hold, at sixty times the detail.
template <typename MinuteQueue, typename HourQueue>
bool minutesGoBackAsFarAsHours(const MinuteQueue& minutes, const HourQueue& hours) {
    return !minutes.empty() && (hours.empty() || minutes.front().startMs <= hours.front().startMs + kMillisPerHour);
}

}  // namespace rollup_detail

// Minutes when they reach back to the window's start, or when the window
// begins before all history and the minutes hold as much of it as the hours;
// otherwise the hours, which reach further back; else whichever overlaps.
template <typename MinuteQueue, typename HourQueue>
Rollup rollupForWindow(const MinuteQueue& minutes, const HourQueue& hours, std::int64_t fromMs, std::int64_t toMs) {
    using namespace rollup_detail;
    if (reachesBack(minutes, kMillisPerMinute, fromMs) ||
        (minutesGoBackAsFarAsHours(minutes, hours) && overlaps(minutes, fromMs, toMs)))
        return Rollup::Minutes;
    if (reachesBack(hours, kMillisPerHour, fromMs) || overlaps(hours, fromMs, toMs)) return Rollup::Hours;
    if (overlaps(minutes, fromMs, toMs)) return Rollup::Minutes;
    return Rollup::None;
}

}  // namespace vtl
