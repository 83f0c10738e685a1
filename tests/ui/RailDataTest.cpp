/*
 * Checks the figures behind the performance rail: recent histories cut from a HistoryStore,
 * current values taken from a snapshot, and the scale of each sparkline. refreshHistories and take
 * fill different parts of one RailData and do not need each other. Both replace what was there
 * before, so older histories or measurements do not survive a refresh.
 */
#include "ui/pages/performance/RailData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/HistoryStore.h"

namespace vtl {
namespace {

constexpr std::int64_t kNowTicks = 17'000'000'000'000'000;
// Ten million ticks to the second make a tick 100 ns; the step of 2'500'000 used further down is
// therefore 250 ms.
constexpr std::int64_t kSecondTicks = 10'000'000;

std::vector<double> asVector(const std::deque<double>& history) { return {history.begin(), history.end()}; }

TEST(RailData, HistoriesAreTheLastTenMinutesWithByteRatesSummed) {
    HistoryStore store;
    // One sample before the window, then three inside it.
    for (int k = -1; k < 3; ++k) {
        // For k from 0 to 2 the samples lie two seconds ago, one second ago and at the current
        // time. For k = -1 another 600 seconds are taken off, which puts that sample 603 seconds
        // back and outside the ten minutes.
        const std::int64_t at = kNowTicks - 2 * kSecondTicks + k * kSecondTicks - (k < 0 ? 600 * kSecondTicks : 0);
        // The early sample gets 0 and the others 1, 2 and 3, so a window cut too wide would show
        // an extra value at the front.
        const double v = k + 1;
        store.append("cpu.total", at, 10 * v);
        store.append("mem.pressure", at, 20 * v);
        store.append("gpu.util", at, 30 * v);
        store.append("disk.read", at, 1000 * v);
        store.append("disk.write", at, 100 * v);
        store.append("net.rx", at, 7 * v);
        // Received and sent rates are summed in pairs: 7 + 1 = 8 and 14 + 2 = 16. The third
        // received sample, 21, has no partner and is left out rather than shown as a total.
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
        // The oldest sample is 2399 * 250 ms = 599.75 seconds old, so all 2400 fall inside the
        // window.
        store.append("cpu.total", kNowTicks - (2399 - k) * 2'500'000, k % 2 == 0 ? 0 : 100);
    }
    RailData rail;
    rail.refreshHistories(store, kNowTicks);
    ASSERT_EQ(rail.history(PerfView::Cpu).size(), kRailHistoryPoints);
    // Each of the 120 points stands for 20 samples, ten of 0 and ten of 100, so every mean is 50.
    // Picking single samples instead of averaging would give 0 or 100.
    for (double value : rail.history(PerfView::Cpu)) EXPECT_DOUBLE_EQ(value, 50);
}

TEST(RailData, ValuesAreTheSnapshotsMeasurementsWithTheirStatus) {
    SystemSnapshot snapshot;
    snapshot.cpu.utilization = MetricValue<double>::of(42);
    snapshot.memory.loadPercent = MetricValue<double>::missing(MetricStatus::PermissionDenied);
    // The adapter with an error sits between the two measured ones, so the maximum has to skip it
    // and still reach the 35 behind it.
    snapshot.gpus.resize(3);
    snapshot.gpus[0].utilization = MetricValue<double>::of(20);
    snapshot.gpus[1].utilization = MetricValue<double>::missing(MetricStatus::ProviderError);
    snapshot.gpus[2].utilization = MetricValue<double>::of(35);
    snapshot.power.batteryPercent = MetricValue<double>::of(87.6);
    snapshot.thermals.resize(2);
    snapshot.thermals[0].celsius = MetricValue<double>::of(48.5);
    snapshot.thermals[1].celsius = MetricValue<double>::missing(MetricStatus::Stale);

    RailData rail;
    rail.memory = MetricValue<double>::of(40);  // an earlier measurement does not linger
    rail.take(snapshot);
    // The table copies the values when it is built, so the second take below does not alter the
    // cases.
    struct Case {
        const char* name;
        MetricValue<double> value;
        MetricStatus status;
        double measured;
    } cases[] = {
        {"cpu", rail.cpu, MetricStatus::Available, 42},
        {"memory", rail.memory, MetricStatus::PermissionDenied, 0},
        {"gpu: the busiest measured adapter", rail.gpu, MetricStatus::Available, 35},
        {"battery", rail.battery, MetricStatus::Available, 87.6},
        {"thermal: the hottest measured sensor", rail.thermal, MetricStatus::Available, 48.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.status, c.status) << c.name;
        // Without a measurement only the status counts; the 0 listed for memory is not compared.
        if (c.value.available()) {
            EXPECT_EQ(c.value.value, c.measured) << c.name;
        }
    }

    // A jump is shown as it was measured, with nothing in between.
    snapshot.cpu.utilization = MetricValue<double>::of(100);
    rail.take(snapshot);
    EXPECT_EQ(rail.cpu.value, 100);

    RailData none;
    none.take(SystemSnapshot{});
    EXPECT_FALSE(none.gpu.available()) << "no adapter";
    EXPECT_FALSE(none.thermal.available()) << "no sensor";
    EXPECT_FALSE(none.cpu.available()) << "the first snapshot has no CPU figure yet";
}

// Disk and network have no natural upper end, so their largest sample sets the scale, with 1 as
// the lower bound for an empty or nearly idle history. The other views tested stay at 100 even
// when a sample is above it, as 250 is for the CPU.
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
