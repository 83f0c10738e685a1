#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/HistoryStore.h"

namespace vtl {

void PrintTo(const ProcessTop& top, std::ostream* out) {
    *out << "{" << top.name << ", " << top.pid << ", " << top.value << "}";
}

namespace {

constexpr std::int64_t kSecond = 1'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
// Midnight UTC of a day in 2024, so whole minutes and hours line up with it.
constexpr std::int64_t kDay0 = 20'000 * kDay;
constexpr double kMiB = 1024.0 * 1024.0;

constexpr std::int64_t ticks(std::int64_t ms) { return ms * 10'000; }

ProcessInfo process(const std::string& name, std::uint32_t pid, double cpuPercent, double workingSetMiB,
                    std::int64_t creationTime = 0) {
    ProcessInfo info;
    info.name = name;
    info.pid = pid;
    info.creationTime = creationTime;
    info.cpuPercent = MetricValue<double>::of(cpuPercent);
    info.workingSetBytes = MetricValue<std::uint64_t>::of(static_cast<std::uint64_t>(workingSetMiB * kMiB));
    return info;
}

using PassList = std::function<std::vector<ProcessInfo>(int pass)>;

// `count` process passes one second apart from startMs; returns the time
// after the last.
std::int64_t passes(HistoryStore& store, std::int64_t startMs, int count, const PassList& list) {
    for (int k = 0; k < count; ++k) store.appendProcesses(ticks(startMs + k * kSecond), list(k));
    return startMs + count * kSecond;
}

// What the hover of a ten-minute chart shows for a raw sample at pointMs.
std::optional<ProcessTops> rawSampleTops(const HistoryStore& store, std::int64_t pointMs) {
    return store.queryProcessTops(ticks(pointMs - 5 * kMinute), ticks(pointMs + 5 * kMinute), ticks(pointMs),
                                  ticks(pointMs + 250));
}

// What the hover of a chart of `spanMs` ending at toMs shows for the point
// pointFromMs..pointToMs.
std::optional<ProcessTops> chartPointTops(const HistoryStore& store, std::int64_t toMs, std::int64_t spanMs,
                                          std::int64_t pointFromMs, std::int64_t pointToMs) {
    return store.queryProcessTops(ticks(toMs - spanMs), ticks(toMs), ticks(pointFromMs), ticks(pointToMs));
}

std::vector<ProcessTop> tops(std::initializer_list<ProcessTop> list) { return list; }

ProcessTop mib(const std::string& name, std::uint32_t pid, double workingSetMiB) {
    return {name, pid, workingSetMiB * kMiB};
}

// A process that starts three quarters into the minute ranks by its share
// of the whole minute, not of the quarter it ran; its memory peak counts in
// full. The minute in progress reads the same as it will once closed.
TEST(ProcessTopsTest, MinuteLeadersRankByTheirShareOfTheWholeMinute) {
    HistoryStore store;
    const std::int64_t minute = kDay0 + 10 * kMinute;
    const PassList list = [](int k) {
        std::vector<ProcessInfo> listed = {process("steady.exe", 10, 30, 100), process("quiet.exe", 30, 10, 50)};
        if (k >= 45) listed.push_back(process("late.exe", 20, 100, k == 59 ? 2048 : 200));
        return listed;
    };
    const std::int64_t next = passes(store, minute, 60, list);
    const ProcessTops expected{tops({{"steady.exe", 10, 30}, {"late.exe", 20, 25}, {"quiet.exe", 30, 10}}),
                               tops({mib("late.exe", 20, 2048), mib("steady.exe", 10, 100),
                                     mib("quiet.exe", 30, 50)})};
    EXPECT_EQ(rawSampleTops(store, minute + 59 * kSecond), expected) << "in progress";

    passes(store, next, 1, [](int) { return std::vector{process("next.exe", 40, 5, 1)}; });
    EXPECT_EQ(rawSampleTops(store, minute + 30 * kSecond), expected) << "closed";
    const ProcessTops nextMinute{tops({{"next.exe", 40, 5}}), tops({mib("next.exe", 40, 1)})};
    EXPECT_EQ(rawSampleTops(store, next), nextMinute) << "the minute in progress";
}

// Equal figures go to the lower id, then the name, whatever order the
// processes were listed in; an id handed on to another program within the
// minute makes two entries, even when neither start time is known.
TEST(ProcessTopsTest, TiesAndReusedIdsWhateverTheListOrder) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "listed backwards" : "listed forwards");
        HistoryStore store;
        const PassList list = [reversed](int k) {
            std::vector<ProcessInfo> listed = {process("b.exe", 7, 20, 64), process("c.exe", 5, 20, 64),
                                               k < 30 ? process("old.exe", 9, 40, 64) : process("new.exe", 9, 40, 64)};
            if (reversed) std::reverse(listed.begin(), listed.end());
            return listed;
        };
        passes(store, kDay0, 60, list);
        const std::optional<ProcessTops> found = rawSampleTops(store, kDay0);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->cpu, tops({{"c.exe", 5, 20}, {"b.exe", 7, 20}, {"new.exe", 9, 20}}));
        EXPECT_EQ(found->memory, tops({mib("c.exe", 5, 64), mib("b.exe", 7, 64), mib("new.exe", 9, 64)}));
    }
}

// Nothing explains a time without passes, a window that is empty, or a
// minute in which nothing used CPU or memory.
TEST(ProcessTopsTest, NothingWhereNothingWasRecorded) {
    HistoryStore store;
    EXPECT_FALSE(rawSampleTops(store, kDay0).has_value()) << "no pass yet";
    passes(store, kDay0, 3, [](int) { return std::vector{process("idle.exe", 4, 0, 0)}; });
    const std::optional<ProcessTops> idle = rawSampleTops(store, kDay0);
    ASSERT_TRUE(idle.has_value()) << "passes were recorded";
    EXPECT_TRUE(idle->cpu.empty());
    EXPECT_TRUE(idle->memory.empty());
    EXPECT_FALSE(rawSampleTops(store, kDay0 + 5 * kMinute).has_value()) << "a later minute";
    EXPECT_FALSE(store.queryProcessTops(ticks(kDay0), ticks(kDay0), ticks(kDay0), ticks(kDay0 + 1)).has_value())
        << "an empty window";
}

// A point of a longer chart that stands for three minutes: each process's
// mean CPU over the three and its highest peak.
TEST(ProcessTopsTest, APointStandingForSeveralMinutesMergesThem) {
    HistoryStore store;
    const std::vector<ProcessInfo> minutes[3] = {
        {process("a.exe", 1, 30, 10), process("b.exe", 2, 10, 300)},
        {process("b.exe", 2, 50, 20), process("c.exe", 3, 18, 40)},
        {process("a.exe", 1, 30, 30)},
    };
    std::int64_t now = kDay0;
    for (const auto& list : minutes) now = passes(store, now, 60, [&](int) { return list; });
    passes(store, now, 1, [](int) { return std::vector<ProcessInfo>{}; });
    const std::optional<ProcessTops> found = chartPointTops(store, now, 6 * kHour, kDay0, kDay0 + 3 * kMinute);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cpu, tops({{"a.exe", 1, 20}, {"b.exe", 2, 20}, {"c.exe", 3, 6}}));
    EXPECT_EQ(found->memory, tops({mib("b.exe", 2, 300), mib("c.exe", 3, 40), mib("a.exe", 1, 30)}));
    const std::optional<ProcessTops> second = chartPointTops(store, now, 6 * kHour, kDay0 + kMinute,
                                                             kDay0 + 2 * kMinute);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->cpu, tops({{"b.exe", 2, 50}, {"c.exe", 3, 18}}));
}

// Six ten-minute shifts of three busy processes lead every minute; a steady
// one at 12 % never leads a minute but has used the most CPU time over the
// hour. A day later the hour is charted from hour buckets, and its point
// names the steady one first; the minutes of that hour are gone.
TEST(ProcessTopsTest, TheHourRanksByCpuTimeOverTheWholeHour) {
    HistoryStore store;
    const PassList shifts = [](int k) {
        const int shift = k / 600;
        std::vector<ProcessInfo> listed = {process("steady.exe", 50, 12, 5)};
        for (int j = 0; j < 3; ++j) {
            const auto pid = static_cast<std::uint32_t>(100 + shift * 3 + j);
            listed.push_back(process("s" + std::to_string(shift) + "-" + std::to_string(j) + ".exe", pid, 15 - j,
                                     (shift + 1) * 10 + (2 - j)));
        }
        return listed;
    };
    std::int64_t now = passes(store, kDay0, 3600, shifts);
    const std::optional<ProcessTops> minute = chartPointTops(store, now, kHour, kDay0 + 5 * kMinute,
                                                             kDay0 + 6 * kMinute);
    ASSERT_TRUE(minute.has_value());
    EXPECT_EQ(minute->cpu, tops({{"s0-0.exe", 100, 15}, {"s0-1.exe", 101, 14}, {"s0-2.exe", 102, 13}}));

    now = passes(store, now, 25 * 3600, [](int) { return std::vector{process("idle.exe", 60, 1, 1)}; });
    const std::optional<ProcessTops> hour = chartPointTops(store, now, 7 * kDay, kDay0, kDay0 + kHour);
    ASSERT_TRUE(hour.has_value());
    EXPECT_EQ(hour->cpu, tops({{"steady.exe", 50, 12}, {"s0-0.exe", 100, 2.5}, {"s1-0.exe", 103, 2.5}}));
    EXPECT_EQ(hour->memory, tops({mib("s5-0.exe", 115, 62), mib("s5-1.exe", 116, 61), mib("s5-2.exe", 117, 60)}));
    EXPECT_FALSE(rawSampleTops(store, kDay0 + 5 * kMinute).has_value()) << "older than a day";

    // The hour in progress, on a chart of the last week.
    const std::int64_t currentHour = (now - kSecond) / kHour * kHour;
    const std::optional<ProcessTops> current = chartPointTops(store, now, 7 * kDay, currentHour, currentHour + kHour);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->cpu, tops({{"idle.exe", 60, 1}}));
}

// Two programs that held the same id one after the other stay apart in the
// hour as in the minute.
TEST(ProcessTopsTest, AReusedIdStaysTwoProcessesInTheHour) {
    HistoryStore store;
    std::int64_t now = passes(store, kDay0, 1800, [](int) { return std::vector{process("first.exe", 9, 60, 8)}; });
    now = passes(store, now, 1800, [](int) { return std::vector{process("second.exe", 9, 20, 8, 1)}; });
    now = passes(store, now, 25 * 3600, [](int) { return std::vector<ProcessInfo>{}; });
    const std::optional<ProcessTops> hour = chartPointTops(store, now, 7 * kDay, kDay0, kDay0 + kHour);
    ASSERT_TRUE(hour.has_value());
    EXPECT_EQ(hour->cpu, tops({{"first.exe", 9, 30}, {"second.exe", 9, 10}}));
}

// A process that ran once and ended stays in the hour's tally only while it
// could still lead the hour: a burst that used the most CPU time is kept and
// leads it, while a stream of small short-lived jobs is forgotten as they end.
TEST(ProcessTopsTest, EndedProcessesThatCannotLeadTheHourAreForgotten) {
    HistoryStore store;
    std::size_t mostTallied = 0;
    const PassList list = [](int k) {
        const int minute = k / 60;
        std::vector<ProcessInfo> listed = {process("a.exe", 1, 1, 10), process("b.exe", 2, 1, 10),
                                           process("c.exe", 3, 1, 10)};
        listed.push_back(process("job" + std::to_string(minute) + ".exe", static_cast<std::uint32_t>(1000 + minute),
                                 0.5, 1));
        if (minute == 2) listed.push_back(process("burst.exe", 900, 100, 2));
        return listed;
    };
    for (int k = 0; k < 3600; ++k) {
        passes(store, kDay0 + k * kSecond, 1, [&](int) { return list(k); });
        mostTallied = std::max(mostTallied, store.processTopsExtent().tallied);
    }
    EXPECT_LE(mostTallied, 6u) << "three steady ones, the burst, the current job and the one before";
    // A day later the hour is charted from its own bucket.
    const std::int64_t now = passes(store, kDay0 + kHour, 25 * 3600, [](int) { return std::vector<ProcessInfo>{}; });
    const std::optional<ProcessTops> hour = chartPointTops(store, now, 7 * kDay, kDay0, kDay0 + kHour);
    ASSERT_TRUE(hour.has_value());
    ASSERT_FALSE(hour->cpu.empty());
    EXPECT_EQ(hour->cpu.front().name, "burst.exe");
    EXPECT_NEAR(hour->cpu.front().value, 100.0 / 60, 1e-4);
}

// Closed minutes are kept for a day and closed hours for the retention, like
// the metric series' buckets; a name is dropped with the last bucket that
// holds it.
TEST(ProcessTopsTest, RetentionFollowsTheMetricBuckets) {
    HistoryStore store;
    store.setRetentionDays(2);
    std::int64_t now = passes(store, kDay0, 3600, [](int) { return std::vector{process("early.exe", 8, 50, 8)}; });
    now = passes(store, now, 49 * 3600, [](int) { return std::vector{process("later.exe", 9, 50, 8)}; });
    // The last pass is at 49:59:59: the minutes held run from 26:00 to 49:58
    // and the hours from 02:00 to 48:00; 49:59 and 49:00 are still open.
    const ProcessTopsExtent extent = store.processTopsExtent();
    EXPECT_EQ(extent.minutes, 1439u);
    EXPECT_EQ(extent.hours, 47u);
    EXPECT_EQ(extent.names, 1u) << "early.exe went with its hour";
    EXPECT_FALSE(chartPointTops(store, now, 7 * kDay, kDay0, kDay0 + kHour).has_value());
    EXPECT_TRUE(chartPointTops(store, now, 7 * kDay, kDay0 + 2 * kHour, kDay0 + 3 * kHour).has_value());
    EXPECT_FALSE(rawSampleTops(store, kDay0 + 25 * kHour).has_value());
    EXPECT_TRUE(rawSampleTops(store, kDay0 + 26 * kHour).has_value());
}

}  // namespace
}  // namespace vtl
