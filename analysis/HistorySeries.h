#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "analysis/HistoryTime.h"

// One metric's history at three resolutions: the newest raw samples, closed
// one-minute buckets for about the last day and closed one-hour buckets for
// the retention period, each relative to the newest sample of the series.
// These are plain values with no lock of their own; HistoryStore holds its
// mutex around every call made on a series it owns.

namespace vtl {

struct HistoryPoint {
    std::int64_t timeMs = 0;  // milliseconds since 1970-01-01T00:00:00Z
    double value = 0.0;

    friend bool operator==(const HistoryPoint&, const HistoryPoint&) = default;
};

struct HistoryBucket {
    std::int64_t startMs = 0;  // a whole minute or a whole hour since 1970
    double sum = 0.0;
    double min = 0.0;
    double max = 0.0;
    std::uint32_t count = 0;

    friend bool operator==(const HistoryBucket&, const HistoryBucket&) = default;
};

struct HistorySeries {
    std::deque<HistoryPoint> raw;         // oldest first
    std::deque<HistoryBucket> minutes;    // closed, oldest first
    std::deque<HistoryBucket> hours;      // closed, oldest first
    HistoryBucket currentMinute;
    HistoryBucket currentHour;
    bool started = false;
};

inline constexpr std::size_t kHistoryRawCapacity = 2400;

// Folds one sample into the series, closing the open buckets when the
// sample's minute or hour differs from theirs (earlier as well as later), and
// trims the closed buckets to the last day and the last `retentionDays` days.
void recordSample(HistorySeries& series, std::int64_t timeMs, double value, int retentionDays);

// The points of the series within from..to (both included), oldest first,
// not yet downsampled: raw samples for windows up to ten and a half minutes
// that the ring reaches into, else the finest rollup that reaches back to
// the window's start, else the rollup that reaches furthest back into it. Empty when from is not below to or no
// resolution overlaps the window.
std::vector<HistoryPoint> pointsInWindow(const HistorySeries& series, std::int64_t fromMs,
                                         std::int64_t toMs);

}  // namespace vtl
