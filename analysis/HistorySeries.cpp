/*
 * Folds samples into a raw ring and two open buckets, and answers window queries from one of the
 * three resolutions. A new sample first closes an open bucket whose minute or hour it has left,
 * then enters the ring and both open buckets, and last the closed buckets are trimmed by age. A
 * query tries the ring for a short window and otherwise reads one rollup together with its open
 * bucket.
 */
#include "analysis/HistorySeries.h"

#include <algorithm>

#include "analysis/RollupChoice.h"

namespace vtl {
namespace {

// Looks at the front only and stops at the first bucket young enough, so an older one queued
// behind it stays until that one goes.
void trimFront(std::deque<HistoryBucket>& buckets, std::int64_t cutoffMs) {
    while (!buckets.empty() && buckets.front().startMs < cutoffMs) buckets.pop_front();
}

// An empty bucket leaves no trace: only the first sample of a series starts
// with one, and there is nothing to remember about it.
void closeBucket(std::deque<HistoryBucket>& closed, const HistoryBucket& bucket, std::int64_t cutoffMs) {
    if (bucket.count == 0) return;
    closed.push_back(bucket);
    trimFront(closed, cutoffMs);
}

void fold(HistoryBucket& bucket, std::int64_t startMs, double value) {
    // The first sample sets min and max itself; folded against the zeros of a fresh bucket, a
    // positive value would leave min at 0.
    if (bucket.count == 0) {
        bucket.startMs = startMs;
        bucket.sum = value;
        bucket.min = value;
        bucket.max = value;
    } else {
        bucket.sum += value;
        bucket.min = std::min(bucket.min, value);
        bucket.max = std::max(bucket.max, value);
    }
    ++bucket.count;
}

double mean(const HistoryBucket& bucket) {
    return bucket.count == 0 ? 0.0 : bucket.sum / bucket.count;
}

std::vector<HistoryPoint> rawInWindow(const std::deque<HistoryPoint>& raw, std::int64_t fromMs,
                                      std::int64_t toMs) {
    // Not a binary search: a wall clock set back leaves the ring out of order.
    std::vector<HistoryPoint> points;
    points.reserve(raw.size());
    for (const HistoryPoint& point : raw) {
        if (point.timeMs >= fromMs && point.timeMs <= toMs) points.push_back(point);
    }
    return points;
}

std::vector<HistoryPoint> bucketsInWindow(const std::deque<HistoryBucket>& closed, const HistoryBucket& open,
                                          std::int64_t resolutionMs, std::int64_t fromMs, std::int64_t toMs) {
    std::vector<HistoryPoint> points;
    points.reserve(closed.size() + 1);
    for (const HistoryBucket& bucket : closed) {
        // Judged by the bucket's end, so one that began before the window can lead the result.
        // With minutes and fromMs 90000, the bucket at 60000 ends at 120000 and stays, while the
        // one at 0 ends at 60000 and is skipped.
        if (bucket.startMs + resolutionMs < fromMs) continue;
        if (bucket.startMs > toMs) break;
        points.push_back({bucket.startMs, mean(bucket)});
    }
    // The open bucket is not in the deque yet, so it is added here with its mean so far.
    if (open.count > 0 && open.startMs >= fromMs && open.startMs <= toMs) {
        points.push_back({open.startMs, mean(open)});
    }
    return points;
}

}  // namespace

void recordSample(HistorySeries& series, std::int64_t timeMs, double value, int retentionDays) {
    // Integer division rounds down to the start of the unit: 125000 ms gives minute 120000 and
    // hour 0.
    const std::int64_t minuteStart = timeMs / kMillisPerMinute * kMillisPerMinute;
    const std::int64_t hourStart = timeMs / kMillisPerHour * kMillisPerHour;
    // 64-bit on purpose: thirty days of milliseconds do not fit in an int.
    const std::int64_t retentionMs = std::int64_t{retentionDays} * kMillisPerDay;

    if (!series.started) {
        series.currentMinute = HistoryBucket{};
        series.currentHour = HistoryBucket{};
        series.currentMinute.startMs = minuteStart;
        series.currentHour.startMs = hourStart;
        series.started = true;
    } else {
        if (minuteStart != series.currentMinute.startMs) {
            // The bucket is copied into the deque before the next line resets it; the other way
            // round its samples would be lost.
            closeBucket(series.minutes, series.currentMinute, minuteStart - kMillisPerDay);
            series.currentMinute = HistoryBucket{};
            series.currentMinute.startMs = minuteStart;
        }
        if (hourStart != series.currentHour.startMs) {
            closeBucket(series.hours, series.currentHour, hourStart - retentionMs);
            series.currentHour = HistoryBucket{};
            series.currentHour.startMs = hourStart;
        }
    }

    series.raw.push_back({timeMs, value});
    while (series.raw.size() > kHistoryRawCapacity) series.raw.pop_front();

    fold(series.currentMinute, minuteStart, value);
    fold(series.currentHour, hourStart, value);

    // Trimmed on each sample and not just when a bucket closes, so a shortened retention takes
    // hold within the same hour.
    trimFront(series.hours, timeMs - retentionMs);
    trimFront(series.minutes, timeMs - kMillisPerDay);
}

std::vector<HistoryPoint> pointsInWindow(const HistorySeries& series, std::int64_t fromMs, std::int64_t toMs) {
    if (fromMs >= toMs) return {};
    // The ring holds only the last minutes: a short window further back is
    // answered by the rollups, which still hold it.
    if (toMs - fromMs <= kRawWindowLimitMs) {
        std::vector<HistoryPoint> raw = rawInWindow(series.raw, fromMs, toMs);
        if (!raw.empty()) return raw;
    }

    switch (rollupForWindow(series.minutes, series.hours, fromMs, toMs)) {
    case Rollup::Minutes: return bucketsInWindow(series.minutes, series.currentMinute, kMillisPerMinute, fromMs, toMs);
    case Rollup::Hours: return bucketsInWindow(series.hours, series.currentHour, kMillisPerHour, fromMs, toMs);
    case Rollup::None: break;
    }
    return {};
}

}  // namespace vtl
