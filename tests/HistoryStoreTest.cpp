#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/Downsample.h"
#include "analysis/HistorySeries.h"
#include "analysis/HistoryStore.h"

namespace vtl {

void PrintTo(const HistoryPoint& point, std::ostream* out) {
    *out << "{" << point.timeMs << ", " << point.value << "}";
}

void PrintTo(const HistoryBucket& bucket, std::ostream* out) {
    *out << "{start " << bucket.startMs << ", sum " << bucket.sum << ", min " << bucket.min << ", max "
         << bucket.max << ", count " << bucket.count << "}";
}

namespace {

constexpr std::int64_t kSecond = 1'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
// Midnight UTC of a day in 2024, so whole minutes and hours line up with it.
constexpr std::int64_t kDay0 = 20'000 * kDay;
constexpr std::int64_t kNoon = kDay0 + 12 * kHour;

constexpr std::int64_t ticks(std::int64_t ms) { return ms * 10'000; }

constexpr std::int64_t timeOfDay(int hours, int minutes, int seconds) {
    return kDay0 + hours * kHour + minutes * kMinute + seconds * kSecond;
}

// `count` samples `stepMs` apart from `startMs`, the k-th valued value(k).
void feed(HistoryStore& store, const std::string& key, std::int64_t startMs, std::int64_t stepMs, int count,
          const std::function<double(int)>& value) {
    for (int k = 0; k < count; ++k) store.append(key, ticks(startMs + k * stepMs), value(k));
}

HistorySeries seriesOf(const HistoryStore& store, const std::string& key) {
    const auto found = store.series(key);
    EXPECT_TRUE(found.has_value()) << key;
    return found.value_or(HistorySeries{});
}

TEST(HistoryStoreTest, InstanceIsOneProcessWideStore) {
    EXPECT_EQ(&HistoryStore::instance(), &HistoryStore::instance());
}

TEST(HistoryStoreTest, RetentionDaysAreClampedToOneThroughThirty) {
    struct Case {
        int requested;
        int stored;
    };
    const Case cases[] = {
        {60, 30}, {31, 30}, {30, 30}, {14, 14}, {1, 1}, {0, 1}, {-5, 1},
        {std::numeric_limits<int>::max(), 30}, {std::numeric_limits<int>::min(), 1},
    };
    HistoryStore store;
    EXPECT_EQ(store.retentionDays(), 7);
    for (const Case& c : cases) {
        store.setRetentionDays(c.requested);
        EXPECT_EQ(store.retentionDays(), c.stored) << "requested " << c.requested;
    }
}

TEST(HistoryStoreTest, FirstAppendCreatesTheSeriesAndUnknownKeysAnswerNothing) {
    HistoryStore store;
    EXPECT_FALSE(store.series("cpu.total").has_value());
    EXPECT_TRUE(store.query("cpu.total", ticks(kNoon - kMinute), ticks(kNoon + kMinute), 120).empty());

    store.append("cpu.total", ticks(kNoon), 12.5);
    EXPECT_EQ(store.query("cpu.total", ticks(kNoon - kMinute), ticks(kNoon + kMinute), 120),
              (std::vector<HistoryPoint>{{kNoon, 12.5}}));
    EXPECT_TRUE(store.query("gpu.util", ticks(kNoon - kMinute), ticks(kNoon + kMinute), 120).empty());
    EXPECT_FALSE(store.series("gpu.util").has_value());
}

TEST(HistoryStoreTest, TicksAreTruncatedToMilliseconds) {
    HistoryStore store;
    store.append("k", ticks(kNoon) + 9'999, 1.0);
    store.appendEvent(ticks(kNoon) + 9'999, "storage", "m");
    EXPECT_EQ(seriesOf(store, "k").raw.front().timeMs, kNoon);
    const auto events = store.queryEvents(ticks(kNoon), ticks(kNoon));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].timeMs, kNoon);
}

TEST(HistoryStoreTest, RawRingKeepsTheNewest2400Points) {
    HistoryStore store;
    feed(store, "k", kNoon, 250, 2401, [](int k) { return k; });
    const HistorySeries series = seriesOf(store, "k");
    ASSERT_EQ(series.raw.size(), 2400u);
    EXPECT_EQ(series.raw.front(), (HistoryPoint{kNoon + 250, 1.0}));
    EXPECT_EQ(series.raw.back(), (HistoryPoint{kNoon + 2400 * 250, 2400.0}));
}

// Samples in order, then the expected closed buckets and open buckets.
TEST(HistoryStoreTest, BucketsCloseWhenTheSampleLeavesTheirMinuteOrHour) {
    struct Sample {
        std::int64_t timeMs;
        double value;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        std::vector<HistoryBucket> minutes;
        HistoryBucket currentMinute;
        std::vector<HistoryBucket> hours;
        HistoryBucket currentHour;
    };
    const Case cases[] = {
        {"first sample opens both buckets",
         {{timeOfDay(12, 34, 56), 9}},
         {},
         {timeOfDay(12, 34, 0), 9, 9, 9, 1},
         {},
         {timeOfDay(12, 0, 0), 9, 9, 9, 1}},
        {"same minute keeps the bucket open",
         {{timeOfDay(12, 0, 0), 1}, {timeOfDay(12, 0, 59) + 999, 2}},
         {},
         {timeOfDay(12, 0, 0), 3, 1, 2, 2},
         {},
         {timeOfDay(12, 0, 0), 3, 1, 2, 2}},
        {"next minute closes the minute",
         {{timeOfDay(12, 0, 10), 1}, {timeOfDay(12, 0, 50), 3}, {timeOfDay(12, 1, 5), 10}},
         {{timeOfDay(12, 0, 0), 4, 1, 3, 2}},
         {timeOfDay(12, 1, 0), 10, 10, 10, 1},
         {},
         {timeOfDay(12, 0, 0), 14, 1, 10, 3}},
        {"next hour closes the minute and the hour",
         {{timeOfDay(12, 59, 30), 4}, {timeOfDay(12, 59, 59), 2}, {timeOfDay(13, 0, 0), 6}},
         {{timeOfDay(12, 59, 0), 6, 2, 4, 2}},
         {timeOfDay(13, 0, 0), 6, 6, 6, 1},
         {{timeOfDay(12, 0, 0), 6, 2, 4, 2}},
         {timeOfDay(13, 0, 0), 6, 6, 6, 1}},
        {"an earlier minute closes the open one too",
         {{timeOfDay(12, 5, 10), 5}, {timeOfDay(12, 3, 20), 7}},
         {{timeOfDay(12, 5, 0), 5, 5, 5, 1}},
         {timeOfDay(12, 3, 0), 7, 7, 7, 1},
         {},
         {timeOfDay(12, 0, 0), 12, 5, 7, 2}},
        {"an earlier hour closes the open hour",
         {{timeOfDay(13, 0, 1), 1}, {timeOfDay(12, 59, 59), 2}},
         {{timeOfDay(13, 0, 0), 1, 1, 1, 1}},
         {timeOfDay(12, 59, 0), 2, 2, 2, 1},
         {{timeOfDay(13, 0, 0), 1, 1, 1, 1}},
         {timeOfDay(12, 0, 0), 2, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore store;
        for (const Sample& sample : c.samples) store.append("k", ticks(sample.timeMs), sample.value);
        const HistorySeries series = seriesOf(store, "k");
        EXPECT_TRUE(series.started);
        EXPECT_EQ(std::vector<HistoryBucket>(series.minutes.begin(), series.minutes.end()), c.minutes);
        EXPECT_EQ(series.currentMinute, c.currentMinute);
        EXPECT_EQ(std::vector<HistoryBucket>(series.hours.begin(), series.hours.end()), c.hours);
        EXPECT_EQ(series.currentHour, c.currentHour);
    }
}

// Histories the query cases run against, each built in a fresh store.
//
// thirtySeconds: one sample a second from 12:00:00 to 12:00:30, valued by the
// second; nothing closed yet.
void thirtySeconds(HistoryStore& store) {
    feed(store, "k", kNoon, kSecond, 31, [](int k) { return k; });
}

// fiveMinutes: one sample a second from 12:00:00 to 12:04:59, valued 0..299.
void fiveMinutes(HistoryStore& store) {
    feed(store, "k", kNoon, kSecond, 300, [](int k) { return k; });
}

// twoHours: a sample every 30 s from 10:00:00 to 12:00:30, valued by the
// minute since 10:00, so minute m (from 10:00) averages m; 120 closed minute
// buckets, the open one at 12:00; closed hours 10:00 and 11:00.
void twoHours(HistoryStore& store) {
    feed(store, "k", timeOfDay(10, 0, 0), 30 * kSecond, 242, [](int k) { return k / 2; });
}

// threeDays: a sample every 10 minutes from day 0 00:00 to day 3 00:00,
// valued by the hour since the start; closed hours day 0 00:00 to day 2
// 23:00 (hour h averages h), closed minutes only from day 2 00:00 on.
void threeDays(HistoryStore& store) {
    feed(store, "k", kDay0, 10 * kMinute, 433, [](int k) { return k / 6; });
}

// twoDays: a sample every 15 s from day 0 00:00:00 to day 2 00:00:15, valued
// by the minute since the start. The newest sample is not on a whole minute,
// so the oldest minute bucket left (day 1 00:01) starts just after "one day
// before now".
void twoDays(HistoryStore& store) {
    feed(store, "k", kDay0, 15 * kSecond, 2 * 5760 + 2, [](int k) { return k / 4; });
}

// tenDays: a sample every 10 minutes from day 0 00:00 to day 10 00:10, valued
// by the hour since the start; at seven days' retention the oldest hour left
// is day 3 01:00, just after "seven days before now".
void tenDays(HistoryStore& store) {
    feed(store, "k", kDay0, 10 * kMinute, 1442, [](int k) { return k / 6; });
}

// fortyFiveMinutes: a sample every 250 ms from 11:15:00 to 12:00:00, valued
// by the minute since 11:15; the raw ring holds only 11:50:00.250 onward.
void fortyFiveMinutes(HistoryStore& store) {
    feed(store, "k", timeOfDay(11, 15, 0), 250, 45 * 240 + 1, [](int k) { return k / 240; });
}

TEST(HistoryStoreTest, QueryChoosesTheResolutionThatCoversTheWindow) {
    struct Case {
        const char* name;
        void (*history)(HistoryStore&);
        std::int64_t fromMs;
        std::int64_t toMs;
        int maxPoints;
        std::size_t count;
        std::vector<HistoryPoint> head;  // the first points of the answer
        HistoryPoint last;               // ignored when count is 0
    };
    const std::int64_t end30 = kNoon + 30 * kSecond;
    const Case cases[] = {
        {"from equal to to", thirtySeconds, kNoon, kNoon, 120, 0, {}, {}},
        {"from after to", thirtySeconds, end30, kNoon, 120, 0, {}, {}},
        {"raw window includes both ends", thirtySeconds, kNoon + 10 * kSecond, kNoon + 20 * kSecond, 120, 11,
         {{kNoon + 10 * kSecond, 10}, {kNoon + 11 * kSecond, 11}}, {kNoon + 20 * kSecond, 20}},
        {"raw up to ten and a half minutes", thirtySeconds, end30 - 630'000, end30, 120, 31,
         {{kNoon, 0}}, {end30, 30}},
        {"one millisecond more leaves raw, nothing closed yet", thirtySeconds, end30 - 630'001, end30, 120, 0,
         {}, {}},
        {"one hour 30 s after the first sample", thirtySeconds, end30 - kHour, end30, 120, 0, {}, {}},
        {"300 raw points down to 120", fiveMinutes, kNoon, kNoon + 299 * kSecond, 120, 120,
         {{kNoon, 0.5}, {kNoon + 2 * kSecond, 3}, {kNoon + 5 * kSecond, 5.5}},
         {kNoon + 297 * kSecond, 298}},
        {"100 raw points unchanged", fiveMinutes, kNoon, kNoon + 99 * kSecond, 120, 100,
         {{kNoon, 0}, {kNoon + kSecond, 1}}, {kNoon + 99 * kSecond, 99}},
        {"last hour after two hours: minute buckets plus the open one", twoHours, timeOfDay(11, 0, 30),
         timeOfDay(12, 0, 30), 600, 61, {{timeOfDay(11, 0, 0), 60}, {timeOfDay(11, 1, 0), 61}}, {timeOfDay(12, 0, 0), 120}},
        {"the same averaged down to 20", twoHours, timeOfDay(11, 0, 30), timeOfDay(12, 0, 30), 20, 20,
         {{timeOfDay(11, 0, 0), 61}, {timeOfDay(11, 3, 0), 64}}, {timeOfDay(11, 57, 0), 118.5}},
        {"window before all buckets overlapping the minutes", twoHours, timeOfDay(9, 0, 30), timeOfDay(12, 0, 30), 600,
         121, {{timeOfDay(10, 0, 0), 0}, {timeOfDay(10, 1, 0), 1}}, {timeOfDay(12, 0, 0), 120}},
        {"hours reaching the start give way to minutes as old as they are", twoHours, timeOfDay(9, 30, 0),
         timeOfDay(12, 0, 30), 600, 121, {{timeOfDay(10, 0, 0), 0}}, {timeOfDay(12, 0, 0), 120}},
        {"window after all data", twoHours, timeOfDay(13, 0, 0), timeOfDay(14, 0, 0), 600, 0, {}, {}},
        {"last day from minute buckets", threeDays, kDay0 + 2 * kDay, kDay0 + 3 * kDay, 600, 145,
         {{kDay0 + 2 * kDay, 48}, {kDay0 + 2 * kDay + 10 * kMinute, 48}}, {kDay0 + 3 * kDay, 72}},
        {"two days reach past the minutes into hour buckets", threeDays, kDay0 + kDay, kDay0 + 3 * kDay, 600,
         50, {{kDay0 + 23 * kHour, 23}, {kDay0 + kDay, 24}}, {kDay0 + 3 * kDay, 72}},
        {"window before all buckets overlapping only the hours", threeDays, kDay0 - kDay, kDay0 + 12 * kHour,
         600, 13, {{kDay0, 0}, {kDay0 + kHour, 1}}, {kDay0 + 12 * kHour, 12}},
        {"seven days over three days of history take all the hours", threeDays, kDay0 - 4 * kDay,
         kDay0 + 3 * kDay, 600, 73, {{kDay0, 0}, {kDay0 + kHour, 1}}, {kDay0 + 3 * kDay, 72}},
        {"live day over a full day of minutes, down to 600", twoDays, kDay0 + kDay + 15 * kSecond + 100,
         kDay0 + 2 * kDay + 15 * kSecond + 100, 600, 600, {{kDay0 + kDay + kMinute, 1441.5}},
         {kDay0 + 2 * kDay - 2 * kMinute, 2879}},
        {"live seven days at seven days' retention", tenDays, kDay0 + 3 * kDay + 10 * kMinute + kSecond,
         kDay0 + 10 * kDay + 10 * kMinute + kSecond, 600, 168, {{kDay0 + 3 * kDay + kHour, 73}},
         {kDay0 + 10 * kDay, 240}},
        {"window before all history", threeDays, kDay0 - 3 * kDay, kDay0 - kDay, 600, 0, {}, {}},
        {"ten minutes half an hour back from minute buckets, not the ring", fortyFiveMinutes,
         timeOfDay(11, 20, 0), timeOfDay(11, 30, 0), 120, 12, {{timeOfDay(11, 19, 0), 4}, {timeOfDay(11, 20, 0), 5}},
         {timeOfDay(11, 30, 0), 15}},
        {"a short window the ring reaches into stays raw", fortyFiveMinutes, timeOfDay(11, 49, 0),
         timeOfDay(11, 51, 0), 600, 240, {{timeOfDay(11, 50, 0) + 250, 35}}, {timeOfDay(11, 51, 0), 36}},
        {"live ten minutes stay raw", fortyFiveMinutes, timeOfDay(11, 50, 0), timeOfDay(12, 0, 0), 2400, 2400,
         {{timeOfDay(11, 50, 0) + 250, 35}}, {timeOfDay(12, 0, 0), 45}},
        {"ten minutes before all history", fortyFiveMinutes, timeOfDay(10, 40, 0), timeOfDay(10, 50, 0), 120, 0,
         {}, {}},
        {"ten minutes from raw", threeDays, kDay0 + 3 * kDay - 10 * kMinute, kDay0 + 3 * kDay, 120, 2,
         {{kDay0 + 3 * kDay - 10 * kMinute, 71}}, {kDay0 + 3 * kDay, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore store;
        c.history(store);
        const auto points = store.query("k", ticks(c.fromMs), ticks(c.toMs), c.maxPoints);
        EXPECT_EQ(points.size(), c.count);
        if (points.size() != c.count || c.count == 0) continue;
        ASSERT_LE(c.head.size(), points.size());
        EXPECT_EQ(std::vector<HistoryPoint>(points.begin(), points.begin() + static_cast<long>(c.head.size())),
                  c.head);
        EXPECT_EQ(points.back(), c.last);
    }
}

TEST(HistoryStoreTest, ThreeHundredPointsBecome120GroupsOfTwoOrThree) {
    HistoryStore store;
    fiveMinutes(store);
    const auto points = store.query("k", ticks(kNoon), ticks(kNoon + 299 * kSecond), 120);
    ASSERT_EQ(points.size(), 120u);
    // The samples are valued by their second, so a group's first second and
    // its size follow from the stamps, and its mean must match.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::int64_t first = (points[i].timeMs - kNoon) / kSecond;
        const std::int64_t next = i + 1 < points.size() ? (points[i + 1].timeMs - kNoon) / kSecond : 300;
        const std::int64_t size = next - first;
        EXPECT_TRUE(size == 2 || size == 3) << "group " << i << " has " << size;
        EXPECT_DOUBLE_EQ(points[i].value, static_cast<double>(first + next - 1) / 2.0) << "group " << i;
    }
}

TEST(HistoryStoreTest, DownsamplingMakesExactlyMaxPointsGroups) {
    struct Case {
        int n;
        int maxPoints;
        std::vector<int> groupStarts;  // the source index each output point starts at
    };
    const Case cases[] = {
        {7, 3, {0, 2, 4}},
        {123, 120, {}},  // a floating-point step here once yielded 121 points
        {5, 5, {0, 1, 2, 3, 4}},
        {5, 1, {0}},
        {5, 0, {0}},
        {5, -3, {0}},
        {0, 120, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " maxPoints " + std::to_string(c.maxPoints));
        std::vector<HistoryPoint> source;
        for (int k = 0; k < c.n; ++k) source.push_back({k, static_cast<double>(k)});
        const auto reduced = downsampleByGroupMean(source, c.maxPoints);
        ASSERT_EQ(reduced.size(), static_cast<std::size_t>(std::min(c.n, std::max(c.maxPoints, 1))));
        for (std::size_t i = 0; i < c.groupStarts.size() && i < reduced.size(); ++i) {
            EXPECT_EQ(reduced[i].timeMs, c.groupStarts[i]) << "group " << i;
        }
        if (!reduced.empty()) {
            EXPECT_EQ(reduced.front().timeMs, 0);
            const double lastStart = static_cast<double>(reduced.back().timeMs);
            EXPECT_DOUBLE_EQ(reduced.back().value, (lastStart + c.n - 1) / 2.0) << "last group reaches the end";
        }
    }
}

// Every size a history plot or sparkline can ask for: never more points than
// asked, the groups contiguous, covering every source point, each no more
// than one point larger than another.
TEST(HistoryStoreTest, DownsamplingCoversEverySourcePointInEvenGroups) {
    for (const int maxPoints : {7, 120, 600}) {
        for (int n = maxPoints + 1; n <= 2400; ++n) {
            std::vector<HistoryPoint> source;
            source.reserve(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) source.push_back({k, static_cast<double>(k)});
            const auto reduced = downsampleByGroupMean(std::move(source), maxPoints);
            ASSERT_EQ(reduced.size(), static_cast<std::size_t>(maxPoints)) << "n " << n;
            const std::int64_t small = n / maxPoints;
            for (std::size_t i = 0; i < reduced.size(); ++i) {
                const std::int64_t first = reduced[i].timeMs;
                const std::int64_t next = i + 1 < reduced.size() ? reduced[i + 1].timeMs : n;
                ASSERT_TRUE(next - first == small || next - first == small + 1) << "n " << n << " group " << i;
                ASSERT_DOUBLE_EQ(reduced[i].value, static_cast<double>(first + next - 1) / 2.0)
                    << "n " << n << " group " << i;
            }
        }
    }
}

// Hourly samples over five days, then the retention drops to two days: each
// series keeps its hours until its own next append trims it.
TEST(HistoryStoreTest, LowerRetentionTrimsEachSeriesAtItsNextAppend) {
    HistoryStore store;
    for (const char* key : {"a", "b"}) feed(store, key, kDay0, kHour, 121, [](int k) { return k; });
    ASSERT_EQ(seriesOf(store, "a").hours.size(), 120u);
    ASSERT_EQ(seriesOf(store, "a").minutes.size(), 24u);

    store.setRetentionDays(2);
    EXPECT_EQ(seriesOf(store, "a").hours.size(), 120u);

    store.append("a", ticks(kDay0 + 5 * kDay + kHour), 121);
    const HistorySeries trimmed = seriesOf(store, "a");
    ASSERT_EQ(trimmed.hours.size(), 48u);
    EXPECT_EQ(trimmed.hours.front(), (HistoryBucket{kDay0 + 3 * kDay + kHour, 73, 73, 73, 1}));
    EXPECT_EQ(trimmed.hours.back(), (HistoryBucket{kDay0 + 5 * kDay, 120, 120, 120, 1}));
    EXPECT_EQ(seriesOf(store, "b").hours.size(), 120u);

    // A four-day window now begins before both rollups: the two days of hours
    // answer it, not the one day of minutes.
    const auto fourDays = store.query("a", ticks(kDay0 + kDay + kHour), ticks(kDay0 + 5 * kDay + kHour), 600);
    ASSERT_EQ(fourDays.size(), 49u);
    EXPECT_EQ(fourDays.front(), (HistoryPoint{kDay0 + 3 * kDay + kHour, 73}));
    EXPECT_EQ(fourDays.back(), (HistoryPoint{kDay0 + 5 * kDay + kHour, 121}));
}

TEST(HistoryStoreTest, EventLogKeepsTheNewest500) {
    HistoryStore store;
    for (int k = 0; k <= 500; ++k) store.appendEvent(ticks(kNoon + k), "processes", std::to_string(k));
    const auto events = store.queryEvents(ticks(kNoon - kDay), ticks(kNoon + kDay));
    ASSERT_EQ(events.size(), 500u);
    EXPECT_EQ(events.front().message, "1");
    EXPECT_EQ(events.front().timeMs, kNoon + 1);
    EXPECT_EQ(events.back().message, "500");
    EXPECT_EQ(events.back().category, "processes");
}

TEST(HistoryStoreTest, EventWindowsIncludeBothEnds) {
    struct Case {
        const char* name;
        std::int64_t fromTicks;
        std::int64_t toTicks;
        std::vector<std::string> messages;
    };
    const std::int64_t t1 = kNoon + kSecond;
    const std::int64_t t2 = kNoon + 2 * kSecond;
    const std::int64_t t3 = kNoon + 3 * kSecond;
    const Case cases[] = {
        {"exactly the last two", ticks(t2), ticks(t3), {"two", "three"}},
        {"one instant", ticks(t1), ticks(t1), {"one"}},
        {"sub-millisecond ticks round down to the end's millisecond", ticks(t2) + 9'999, ticks(t3) + 9'999,
         {"two", "three"}},
        {"one millisecond short of each event", ticks(t1 + 1), ticks(t2 - 1), {}},
        {"reversed window", ticks(t3), ticks(t1), {}},
        {"everything", ticks(kNoon), ticks(kNoon + kMinute), {"one", "two", "three"}},
    };
    HistoryStore store;
    store.appendEvent(ticks(t1), "services", "one");
    store.appendEvent(ticks(t2), "startup", "two");
    store.appendEvent(ticks(t3), "thermals", "three");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages;
        for (const EventLogEntry& entry : store.queryEvents(c.fromTicks, c.toTicks)) {
            messages.push_back(entry.message);
        }
        EXPECT_EQ(messages, c.messages);
    }
}

// The collector appends while the UI thread queries. Every answer must be a
// consistent picture: raw points each carrying the value of their time,
// every closed minute the exact mean of its 240 samples, and the process
// behind a minute at the one share it always had.
TEST(HistoryStoreTest, QueriesWhileAnotherThreadAppendsSeeWholeUpdates) {
    constexpr int kSamples = 20'000;  // 250 ms apart: about 83 minutes
    constexpr std::int64_t kStepMs = 250;
    HistoryStore store;
    std::atomic<bool> done{false};
    std::atomic<int> queries{0};
    ProcessInfo busy;
    busy.name = "busy.exe";
    busy.pid = 7;
    busy.cpuPercent = MetricValue<double>::of(30.0);
    std::thread collector([&] {
        for (int k = 0; k < kSamples; ++k) {
            store.append("cpu.total", ticks(kNoon + k * kStepMs), k);
            if (k % 100 == 0) store.appendEvent(ticks(kNoon + k * kStepMs), "services", std::to_string(k));
            if (k % 4 == 0) store.appendProcesses(ticks(kNoon + k * kStepMs), {&busy, 1});
            // Hand over to the reader every 500 samples, so queries land
            // between appends however the threads are scheduled.
            if (k % 500 == 499) {
                const int seen = queries.load();
                while (queries.load() == seen) std::this_thread::yield();
            }
        }
        done = true;
    });

    auto checkConsistent = [&] {
        // Ten minutes come from the raw ring while it reaches into them, and
        // from their closed minute buckets once it has moved past them.
        const auto tenMinutes =
            store.query("cpu.total", ticks(kNoon + 10 * kMinute), ticks(kNoon + 20 * kMinute), 5000);
        const bool fromRing = tenMinutes.size() < 2 || tenMinutes[1].timeMs - tenMinutes[0].timeMs != kMinute;
        for (std::size_t i = 0; i < tenMinutes.size(); ++i) {
            const HistoryPoint& point = tenMinutes[i];
            if (!fromRing) {
                const std::int64_t minute = (point.timeMs - kNoon) / kMinute;
                ASSERT_EQ(point.value, static_cast<double>(240 * minute) + 119.5) << "minute " << minute;
                continue;
            }
            ASSERT_EQ(point.value, static_cast<double>((point.timeMs - kNoon) / kStepMs));
            if (i > 0) {
                ASSERT_EQ(point.timeMs - tenMinutes[i - 1].timeMs, kStepMs);
            }
        }
        const auto minutes = store.query("cpu.total", ticks(kNoon), ticks(kNoon + kHour), 600);
        for (std::size_t i = 0; i + 1 < minutes.size(); ++i) {
            const std::int64_t minute = (minutes[i].timeMs - kNoon) / kMinute;
            ASSERT_EQ(minutes[i].value, static_cast<double>(240 * minute) + 119.5) << "minute " << minute;
        }
        const auto events = store.queryEvents(ticks(kNoon), ticks(kNoon + kDay));
        for (std::size_t i = 0; i < events.size(); ++i) {
            ASSERT_EQ(events[i].message, std::to_string(100 * i));
        }
        const auto tops = store.queryProcessTops(ticks(kNoon + 10 * kMinute), ticks(kNoon + 20 * kMinute),
                                                 ticks(kNoon + 15 * kMinute), ticks(kNoon + 15 * kMinute + 1));
        if (tops) {
            ASSERT_EQ(tops->cpu, (std::vector<ProcessTop>{{"busy.exe", 7, 30.0}}));
        }
    };
    // Counted whether or not the checks passed: a failed check returns early,
    // and the writer waiting for the count must still be released.
    auto checkOnce = [&] {
        checkConsistent();
        ++queries;
    };
    while (!done) checkOnce();
    collector.join();
    checkOnce();

    EXPECT_GE(queries.load(), kSamples / 500);
    EXPECT_EQ(store.query("cpu.total", ticks(kNoon), ticks(kNoon + kHour), 600).size(), 61u);
    EXPECT_EQ(store.queryEvents(ticks(kNoon), ticks(kNoon + kDay)).size(), 200u);
}

// 31 days at four samples a second into one series, at the longest
// retention: the series never holds more than 2400 raw points, 1440 minute
// buckets and 24 x 30 hour buckets.
TEST(HistoryStoreTest, MemoryStaysBoundedOverAMonthOfSamples) {
    constexpr std::int64_t kStepMs = 250;
    constexpr std::int64_t kPerDay = kDay / kStepMs;
    HistoryStore store;
    store.setRetentionDays(30);
    std::int64_t timeMs = kDay0;
    for (int day = 0; day < 31; ++day) {
        for (std::int64_t k = 0; k < kPerDay; ++k, timeMs += kStepMs) {
            store.append("cpu.total", ticks(timeMs), static_cast<double>(day));
        }
        const HistorySeries series = seriesOf(store, "cpu.total");
        ASSERT_LE(series.raw.size(), 2400u) << "day " << day;
        ASSERT_LE(series.minutes.size(), 1440u) << "day " << day;
        ASSERT_LE(series.hours.size(), 24u * 30u) << "day " << day;
    }
    // The last sample is at 23:59:59.750 of day 30: the hours still held run
    // from day 1 00:00 to day 30 22:00 and the minutes from day 30 00:00 to
    // 23:58; 23:00 and 23:59 are still open.
    const HistorySeries series = seriesOf(store, "cpu.total");
    EXPECT_EQ(series.raw.size(), 2400u);
    EXPECT_EQ(series.minutes.size(), 1439u);
    EXPECT_EQ(series.hours.size(), 719u);
    EXPECT_EQ(series.hours.front().startMs, kDay0 + kDay);
    EXPECT_EQ(series.minutes.front().startMs, kDay0 + 30 * kDay);
}

}  // namespace
}  // namespace vtl
