#include "ui/pages/performance/RailData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/HistoryStore.h"

namespace vtl {
namespace {

constexpr std::int64_t kNowTicks = 17'000'000'000'000'000;
constexpr std::int64_t kSecondTicks = 10'000'000;

std::vector<double> asVector(const std::deque<double>& history) { return {history.begin(), history.end()}; }

TEST(RailData, HistoriesAreTheLastTenMinutesWithByteRatesSummed) {
    HistoryStore store;
    // One sample before the window, then three inside it.
    for (int k = -1; k < 3; ++k) {
        const std::int64_t at = kNowTicks - 2 * kSecondTicks + k * kSecondTicks - (k < 0 ? 600 * kSecondTicks : 0);
        const double v = k + 1;
        store.append("cpu.total", at, 10 * v);
        store.append("mem.pressure", at, 20 * v);
        store.append("gpu.util", at, 30 * v);
        store.append("disk.read", at, 1000 * v);
        store.append("disk.write", at, 100 * v);
        store.append("net.rx", at, 7 * v);
        if (k != 2) store.append("net.tx", at, 1 * v);  // one sample short
        store.append("power.battery", at, 50 + v);
        store.append("thermal.max", at, 40 + v);
    }
    RailData rail;
    rail.histories[static_cast<std::size_t>(PerfView::Npu)] = {5.0};  // stale content is replaced
    rail.refreshHistories(store, kNowTicks);

    struct Case {
        PerfView view;
        std::vector<double> history;
    } cases[] = {
        {PerfView::Cpu, {10, 20, 30}},           {PerfView::Memory, {20, 40, 60}},
        {PerfView::Gpu, {30, 60, 90}},           {PerfView::Npu, {}},
        {PerfView::Disk, {1100, 2200, 3300}},    {PerfView::Network, {8, 16}},
        {PerfView::Power, {51, 52, 53}},         {PerfView::Thermals, {41, 42, 43}},
    };
    for (const Case& c : cases) EXPECT_EQ(asVector(rail.history(c.view)), c.history) << static_cast<int>(c.view);
}

TEST(RailData, LongHistoriesAreAveragedDownTo120Points) {
    HistoryStore store;
    // A full raw ring, 250 ms apart, alternating 0 and 100.
    for (std::int64_t k = 0; k < 2400; ++k) {
        store.append("cpu.total", kNowTicks - (2399 - k) * 2'500'000, k % 2 == 0 ? 0 : 100);
    }
    RailData rail;
    rail.refreshHistories(store, kNowTicks);
    ASSERT_EQ(rail.history(PerfView::Cpu).size(), kRailHistoryPoints);
    for (double value : rail.history(PerfView::Cpu)) EXPECT_DOUBLE_EQ(value, 50);
}

TEST(RailData, EasingStepsTowardTheTarget) {
    struct Case {
        const char* name;
        double shown;
        double target;
        double frameSeconds;
        double expected;
    } cases[] = {
        {"16 ms covers 12.8 % of the way", 0, 100, 0.016, 12.8},
        {"the second frame continues from there", 12.8, 100, 0.016, 12.8 + 87.2 * 0.128},
        {"downward as well", 100, 0, 0.016, 87.2},
        {"within 0.01 lands on the target", 99.99, 100, 0.016, 100},
        {"just outside 0.01 keeps easing", 99.95, 100, 0.016, 99.9564},
        {"a long frame goes all the way", 10, 60, 0.5, 60},
        {"a negative duration stands still", 30, 60, -1, 30},
        {"no time passed stands still", 30, 60, 0, 30},
    };
    for (const Case& c : cases) EXPECT_NEAR(easeStep(c.shown, c.target, c.frameSeconds), c.expected, 1e-9) << c.name;
}

TEST(RailData, AJumpToFullLoadTakesSeveralFramesUnlessMotionIsReduced) {
    SystemSnapshot snapshot;
    snapshot.cpu.utilization = MetricValue<double>::of(100);
    RailData eased;
    int frames = 0;
    while (eased.cpu.shown != 100 && frames < 1000) {
        eased.easeToward(snapshot, 0.016, false);
        ++frames;
        if (frames == 1) {
            EXPECT_NEAR(eased.cpu.shown, 12.8, 1e-9);
        }
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 100);

    RailData reduced;
    reduced.easeToward(snapshot, 0.016, true);
    EXPECT_EQ(reduced.cpu.shown, 100);
    EXPECT_TRUE(reduced.cpu.available);
}

TEST(RailData, TargetsComeFromAvailableMeasurementsOnly) {
    SystemSnapshot snapshot;
    snapshot.cpu.utilization = MetricValue<double>::of(42);
    snapshot.memory.loadPercent = MetricValue<double>::missing(MetricStatus::PermissionDenied);
    snapshot.gpus.resize(3);
    snapshot.gpus[0].utilization = MetricValue<double>::of(20);
    snapshot.gpus[1].utilization = MetricValue<double>::missing(MetricStatus::ProviderError);
    snapshot.gpus[2].utilization = MetricValue<double>::of(35);
    snapshot.power.batteryPercent = MetricValue<double>::of(87.6);
    snapshot.thermals.resize(2);
    snapshot.thermals[0].celsius = MetricValue<double>::of(48.5);
    snapshot.thermals[1].celsius = MetricValue<double>::missing(MetricStatus::Stale);
    snapshot.npu.utilization = MetricValue<double>::of(77);  // never shown

    RailData rail;
    rail.memory.shown = 40;  // eases down to 0 while its measurement is missing
    rail.easeToward(snapshot, 0.016, true);
    struct Case {
        const char* name;
        RailValue value;
        double shown;
        bool available;
    } cases[] = {
        {"cpu", rail.cpu, 42, true},         {"memory", rail.memory, 0, false}, {"gpu", rail.gpu, 35, true},
        {"npu", rail.npu, 0, false},         {"battery", rail.battery, 87.6, true},
        {"thermal", rail.thermal, 48.5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.shown, c.shown) << c.name;
        EXPECT_EQ(c.value.available, c.available) << c.name;
    }

    RailData none;
    none.easeToward(SystemSnapshot{}, 0.016, false);
    EXPECT_FALSE(none.gpu.available) << "no adapter";
    EXPECT_FALSE(none.thermal.available) << "no sensor";
    EXPECT_FALSE(none.cpu.available) << "the first snapshot has no CPU figure yet";
}

TEST(RailData, ByteRateSparklinesScaleToTheirLargestSample) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        PerfView view;
        std::deque<double> history;
        double scale;
    } cases[] = {
        {PerfView::Disk, {1000, 2'500'000, 300}, 2'500'000},
        {PerfView::Network, {40, 9000}, 9000},
        {PerfView::Network, {}, 1},
        {PerfView::Disk, {0, 0.5}, 1},
        {PerfView::Disk, {nan, 20}, 20},
        {PerfView::Cpu, {250}, 100},
        {PerfView::Thermals, {5}, 100},
        {PerfView::Memory, {}, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(railSparklineScale(c.view, c.history), c.scale) << static_cast<int>(c.view);
    }
}

}  // namespace
}  // namespace vtl
