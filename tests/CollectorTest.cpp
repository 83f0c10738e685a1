/*
 * Drives a Collector pass by pass over fake providers and checks what comes out: the published
 * snapshot, the recorded history, the event log and the debug log. A test sets the fakes' data and
 * status, calls runPass with a time of its choosing, then reads the sinks the pass wrote to. The
 * pass time decides which slots are due, while the two injected clocks supply the wall time and
 * the measured durations. The last test runs collectorMain on a real thread with the process-wide
 * registry, slot and stop flag, so it has to put the providers back to null when it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "analysis/AlertCentre.h"
#include "analysis/CollectorWiring.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "core/ActionEventQueue.h"
#include "core/Collector.h"
#include "core/ProviderRegistry.h"
#include "core/SnapshotSlot.h"
#include "tests/support/FakeProviders.h"
#include "tests/support/LogCapture.h"

namespace vtl {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kStartNs = 1'000 * kMs;  // 0 would read as "never ran"
constexpr std::int64_t kWallStart = 17'000'000'000'000'000;  // 2023-11-14, in 100 ns ticks

// A collector wired to fakes and private sinks, with clocks the test drives.
class CollectorFixture : public ::testing::Test {
protected:
    // The clocks capture the fixture, so the collector must not outlive it. The steady clock
    // stands still unless a test moves steadyNs. The wall clock adds 10'000 ticks, which is 1 ms,
    // before each reading, so no two readings are equal and the first is already later than
    // kWallStart.
    Collector makeCollector(const DomainRates& rates = defaultDomainRates()) {
        return Collector({&fakes.metrics, &fakes.processes, &fakes.services, &fakes.startup, &fakes.users}, rates,
                         {&slot, &recorder, &events, &evaluator},
                         {[this] { return steadyNs; }, [this] { return wallTicks += 10'000; }});
    }

    // The range starts at kWallStart and ends one tick past the latest wall reading, so it spans
    // each time the collector can have stamped so far.
    std::vector<HistoryPoint> series(const std::string& key) {
        return history.query(key, kWallStart, wallTicks + 1, 1000);
    }

    test::FakeProviderSet fakes;
    SnapshotSlot slot;
    HistoryStore history;
    ActionEventQueue events;
    InsightEngine insights;
    AlertCentre alerts;
    // The recorder and the evaluator are built from the members above them. Members are
    // initialised in declaration order, so history, insights and alerts have to stay ahead of
    // these two.
    HistoryRecorder recorder{history};
    InsightEvaluator evaluator{insights, alerts};
    std::int64_t steadyNs = kStartNs;
    std::int64_t wallTicks = kWallStart;
};

TEST_F(CollectorFixture, FirstPassSamplesEveryScheduledSlotInOrderAndPublishesOne) {
    Collector collector = makeCollector();
    EXPECT_EQ(slot.latest(), nullptr);
    EXPECT_TRUE(collector.runPass(kStartNs));

    // The whole call log is compared, so a changed order, a repeated call or an extra one fails.
    // sampleNpu is missing because the default rates leave its slot at 0.
    EXPECT_EQ(fakes.calls, (test::CallLog{"sampleCpu", "sampleMemory", "sampleGpus", "sampleStorage",
                                          "sampleNetwork", "samplePower", "sampleThermals",
                                          "processes.enumerate", "services.enumerate",
                                          "users.enumerateSessions", "startup.enumerate"}));
    const auto published = slot.latest();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->sequence, 1u);
    EXPECT_GT(published->wallTime, kWallStart);
    EXPECT_EQ(published->steadyTime, kStartNs);
    // Insights calls no provider and so leaves no trace in the call log; its last run time is what
    // shows that the slot was handled in this pass.
    EXPECT_EQ(collector.scheduler().lastRun[static_cast<std::size_t>(Domain::Insights)], kStartNs);
}

TEST_F(CollectorFixture, SlotsWithRateZeroAreNeverCalled) {
    DomainRates rates = defaultDomainRates();
    rates[static_cast<std::size_t>(Domain::Gpu)] = 0.0;
    Collector collector = makeCollector(rates);
    // Thirty passes 100 ms apart cover 2.9 s, so slots of 1 Hz and faster come due several times,
    // and a slot with rate 0 has to be skipped on each pass and not just on the first.
    for (int pass = 0; pass < 30; ++pass) collector.runPass(kStartNs + pass * 100 * kMs);
    for (const std::string& call : fakes.calls) {
        EXPECT_NE(call, "sampleGpus");
        EXPECT_NE(call, "sampleNpu");
    }
    EXPECT_TRUE(slot.latest()->gpus.empty());
    // A slot that has never been sampled still appears in the snapshot with its initial value: an
    // empty list for the GPUs, Unavailable for the NPU.
    EXPECT_EQ(slot.latest()->npu.utilization.status, MetricStatus::Unavailable);
}

TEST_F(CollectorFixture, StartupRunsAgainOnTheFirstPassTenSecondsLater) {
    Collector collector = makeCollector();
    std::vector<int> startupPasses;
    // At 0.1 Hz the interval is 10 s, or 100 passes of 100 ms. Pass 205 is 20.5 s after the start,
    // so runs are expected at 0, 100 and 200, and the five passes after that must add none.
    for (int pass = 0; pass <= 205; ++pass) {
        // The log is emptied before each pass so that a call found in it belongs to this pass.
        fakes.calls.clear();
        collector.runPass(kStartNs + pass * 100 * kMs);
        for (const std::string& call : fakes.calls) {
            if (call == "startup.enumerate") startupPasses.push_back(pass);
        }
    }
    EXPECT_EQ(startupPasses, (std::vector<int>{0, 100, 200}));
}

TEST_F(CollectorFixture, ProvidersAreCarriedForwardWhenNotDue) {
    fakes.processes.processes = {ProcessInfo{}};
    fakes.processes.processes[0].pid = 42;
    Collector collector = makeCollector();
    collector.runPass(kStartNs);
    // The provider now has nothing to list, so pid 42 in the second snapshot can only come from
    // the first read.
    fakes.processes.processes.clear();
    collector.runPass(kStartNs + 200 * kMs);  // CPU due, processes not yet

    const auto latest = slot.latest();
    EXPECT_EQ(latest->sequence, 2u);
    ASSERT_EQ(latest->processes.size(), 1u);
    EXPECT_EQ(latest->processes[0].pid, 42u);
}

// Processes are read once a second while the CPU publishes five times: the
// store gets each list read, once, and never a list carried forward or kept
// from before a refused read. busy.exe is listed at the first read, other.exe
// at the second, each with the CPU given; a mean over the passes recorded
// tells how many there were.
TEST_F(CollectorFixture, EachProcessListReadReachesTheProcessTopsOnce) {
    const struct {
        const char* name;
        MetricStatus secondRead;
        std::vector<ProcessTop> cpu;
    } cases[] = {
        {"both reads recorded", MetricStatus::Available, {{"busy.exe", 42, 25.0}, {"other.exe", 43, 5.0}}},
        {"the refused read adds nothing", MetricStatus::ProviderError, {{"busy.exe", 42, 50.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own store, or the second case's means would include the reads of the
        // first. The three null providers leave those slots without a source, and the passes still
        // have to run.
        HistoryStore store;
        HistoryRecorder storeRecorder{store};
        Collector collector({&fakes.metrics, &fakes.processes, nullptr, nullptr, nullptr}, defaultDomainRates(),
                            {&slot, &storeRecorder, &events, &evaluator},
                            {[this] { return steadyNs; }, [this] { return wallTicks += 10'000; }});
        ProcessInfo busy;
        busy.name = "busy.exe";
        busy.pid = 42;
        busy.cpuPercent = MetricValue<double>::of(50.0);
        // With both reads recorded, busy.exe has 50 in one of two passes, a mean of 25, and
        // other.exe has 10 in one of two, a mean of 5. With the second refused there is one pass,
        // so busy.exe stays at 50. If carried lists were recorded too, busy.exe would count more
        // often than other.exe and its mean would rise above 25.
        fakes.processes.processes = {busy};
        fakes.processes.status = MetricStatus::Available;
        std::int64_t now = kStartNs;
        collector.runPass(now);
        ProcessInfo other = busy;
        other.name = "other.exe";
        other.pid = 43;
        other.cpuPercent = MetricValue<double>::of(10.0);
        fakes.processes.processes = {other};
        fakes.processes.status = c.secondRead;
        // The tenth pass falls exactly 1 s after the first, when the process slot is due again.
        // The nine before it carry the old list forward, so the change made to the fake above is
        // not seen until then.
        for (int pass = 1; pass <= 10; ++pass) collector.runPass(now += 100 * kMs);

        const auto tops = store.queryProcessTops(kWallStart, wallTicks + 1, kWallStart, kWallStart + 1);
        ASSERT_TRUE(tops.has_value());
        EXPECT_EQ(tops->cpu, c.cpu);
    }
}

// Services are due every 2 s: a good read, one refused read (the list read
// before is kept, Stale), a second refused read (empty, with the reason),
// and a good read again.
TEST_F(CollectorFixture, AFailedEnumerationKeepsTheListOnceThenSaysWhy) {
    ServiceInfo spooler;
    spooler.name = "Spooler";
    const struct {
        MetricStatus reported;
        std::size_t listed;
        MetricStatus published;
    } passes[] = {
        {MetricStatus::Available, 1, MetricStatus::Available},
        {MetricStatus::ProviderError, 1, MetricStatus::Stale},
        {MetricStatus::ProviderError, 0, MetricStatus::ProviderError},
        {MetricStatus::Available, 1, MetricStatus::Available},
        {MetricStatus::Unavailable, 1, MetricStatus::Stale},
    };
    Collector collector = makeCollector();
    std::int64_t now = kStartNs;
    // The fifth pass fails after a good read and is Stale again, not empty: a good read restores
    // the allowance of one failure. The reason for a failure is published only when a second one
    // follows directly.
    for (const auto& pass : passes) {
        fakes.services.status = pass.reported;
        fakes.services.services.clear();
        // A failed read hands over an empty list, so an entry published with Stale must be the one
        // kept from the read before.
        if (pass.reported == MetricStatus::Available) fakes.services.services = {spooler};
        collector.runPass(now);
        // Two seconds is the full interval at 0.5 Hz, so services are read in each of these
        // passes. A shorter step would carry the list forward and the expected statuses would
        // shift.
        now += 2000 * kMs;
        const auto latest = slot.latest();
        EXPECT_EQ(latest->servicesStatus, pass.published) << metricStatusName(pass.reported);
        EXPECT_EQ(latest->services.size(), pass.listed) << metricStatusName(pass.reported);
    }
    // The services failed in the last pass, but each list has its own status, so the processes
    // stay Available.
    EXPECT_EQ(slot.latest()->processesStatus, MetricStatus::Available);
}

// A socket list kept through a failed read keeps whose sockets it could not
// see: their processes read "Permission denied", never as holding none.
TEST_F(CollectorFixture, ASocketListKeptThroughAFailedReadKeepsItsHiddenOwners) {
    struct FakeConnections final : IConnectionProvider {
        std::vector<ConnectionInfo> enumerate() override {
            return status == MetricStatus::Available ? std::vector<ConnectionInfo>(1) : std::vector<ConnectionInfo>{};
        }
        MetricStatus lastEnumerationStatus() const override { return status; }
        // Owner 7 is returned whatever the status, so the empty list expected in the third pass
        // comes from the collector dropping the owners together with the sockets.
        std::vector<std::uint32_t> lastHiddenOwners() const override { return {7}; }
        MetricStatus status = MetricStatus::Available;
    } connections;
    // Built by hand because makeCollector passes no connection provider, the sixth entry here.
    Collector collector({&fakes.metrics, &fakes.processes, &fakes.services, &fakes.startup, &fakes.users, &connections},
                        defaultDomainRates(), {&slot, &recorder, &events, &evaluator},
                        {[this] { return steadyNs; }, [this] { return wallTicks += 10'000; }});
    const struct {
        MetricStatus reported;
        MetricStatus published;
        std::vector<std::uint32_t> hidden;
    } passes[] = {
        {MetricStatus::Available, MetricStatus::Available, {7}},
        {MetricStatus::ProviderError, MetricStatus::Stale, {7}},
        {MetricStatus::ProviderError, MetricStatus::ProviderError, {}},
    };
    std::int64_t now = kStartNs;
    for (const auto& pass : passes) {
        connections.status = pass.reported;
        collector.runPass(now);
        now += 2000 * kMs;
        EXPECT_EQ(slot.latest()->connectionsStatus, pass.published) << metricStatusName(pass.reported);
        EXPECT_EQ(slot.latest()->connectionsHiddenPids, pass.hidden) << metricStatusName(pass.published);
    }
}

// A list's completeness comes with the list: a list kept through a failed
// read keeps the completeness it was read with.
TEST_F(CollectorFixture, AProcessListCarriesItsCompleteness) {
    // In the second pass the provider reports a complete list while the read itself fails.
    // PermissionDenied must still be published, since the list on show is the one from the first
    // pass. The third pass reads a new list and replaces both values.
    const struct {
        MetricStatus reported;
        MetricStatus completeness;
        MetricStatus publishedStatus;
        MetricStatus publishedCompleteness;
    } passes[] = {
        {MetricStatus::Available, MetricStatus::PermissionDenied, MetricStatus::Available, MetricStatus::PermissionDenied},
        {MetricStatus::ProviderError, MetricStatus::Available, MetricStatus::Stale, MetricStatus::PermissionDenied},
        {MetricStatus::Available, MetricStatus::Available, MetricStatus::Available, MetricStatus::Available},
    };
    Collector collector = makeCollector();
    std::int64_t now = kStartNs;
    for (const auto& pass : passes) {
        fakes.processes.status = pass.reported;
        fakes.processes.completeness = pass.completeness;
        collector.runPass(now);
        now += 2000 * kMs;
        EXPECT_EQ(slot.latest()->processesStatus, pass.publishedStatus);
        EXPECT_EQ(slot.latest()->processesCompleteness, pass.publishedCompleteness);
    }
}

TEST_F(CollectorFixture, PassWithOnlyInsightsDuePublishesNothing) {
    // The braces set every rate to 0, so Insights is the only slot that can come due.
    DomainRates rates{};
    rates[static_cast<std::size_t>(Domain::Insights)] = 0.2;
    Collector collector = makeCollector(rates);
    // The result of runPass tells whether a snapshot was published. Here it is false and the slot
    // stays null, yet Insights is still marked as run, so it will wait its 5 s before the next
    // turn.
    EXPECT_FALSE(collector.runPass(kStartNs));
    EXPECT_EQ(slot.latest(), nullptr);
    EXPECT_TRUE(fakes.calls.empty());
    EXPECT_EQ(collector.publishedCount(), 0u);
    EXPECT_EQ(collector.scheduler().lastRun[static_cast<std::size_t>(Domain::Insights)], kStartNs);
}

TEST_F(CollectorFixture, SlowSamplingLogsTheTimingLineOnlyAboveFiveMilliseconds) {
    test::LogCapture capture(LogLevel::DEBUG);
    std::int64_t cpuCostNs = 5'000'000;
    // The fake moves the steady clock while the CPU is being sampled, which the collector sees as
    // time spent. The cost is captured by reference, so the change below applies to the second
    // pass. Exactly 5 ms must stay silent and 5.1 ms must be logged.
    fakes.metrics.duringCpu = [&] { steadyNs += cpuCostNs; };
    Collector collector = makeCollector();
    collector.runPass(kStartNs);
    // The message after << is evaluated only when the check fails, so entries()[0] is not read
    // from an empty list.
    EXPECT_TRUE(capture.entries().empty()) << capture.entries()[0];

    cpuCostNs = 5'100'000;
    // The first pass moved steadyNs by 5 ms, so this one starts 205 ms after it, past the 200 ms
    // CPU interval.
    collector.runPass(steadyNs + 200 * kMs);
    EXPECT_EQ(capture.entries(), std::vector<std::string>{"DEBUG collect: cpu collection took 5.100000 ms"});
}

TEST_F(CollectorFixture, HistoryTakesOnlyAvailableValues) {
    // Read totals 100 + 200 = 300. Write totals 50, from the second disk alone, because the first
    // does not support it. A missing value is left out of the sum and does not spoil the device's
    // other direction.
    DiskMetrics first;
    first.readBytesPerSec = MetricValue<std::uint64_t>::of(100);
    first.writeBytesPerSec = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    DiskMetrics second;
    second.readBytesPerSec = MetricValue<std::uint64_t>::of(200);
    second.writeBytesPerSec = MetricValue<std::uint64_t>::of(50);
    fakes.metrics.storage = {first, second};
    fakes.metrics.cpu.utilization = MetricValue<double>::missing(MetricStatus::ProviderError);
    fakes.metrics.memory.loadPercent = MetricValue<double>::of(63.0);
    ThermalSensor cool;
    cool.celsius = MetricValue<double>::of(41.5);
    ThermalSensor broken;
    broken.celsius = MetricValue<double>::missing(MetricStatus::Stale);
    fakes.metrics.thermals = {cool, broken};

    // The collector is a temporary. What it recorded and published stays readable because the
    // sinks belong to the fixture.
    makeCollector().runPass(kStartNs);

    const auto read = series("disk.read");
    const auto write = series("disk.write");
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(write.size(), 1u);
    EXPECT_EQ(read[0].value, 300.0);
    EXPECT_EQ(write[0].value, 50.0);
    // Snapshots carry wall time in ticks of 100 ns and history points in milliseconds, hence the
    // division by 10'000.
    EXPECT_EQ(read[0].timeMs, slot.latest()->wallTime / 10'000);
    EXPECT_TRUE(series("cpu.total").empty());
    ASSERT_EQ(series("mem.pressure").size(), 1u);
    EXPECT_EQ(series("mem.pressure")[0].value, 63.0);
    ASSERT_EQ(series("thermal.max").size(), 1u);
    // The Stale sensor is skipped, so the maximum is taken over the one Available reading.
    EXPECT_EQ(series("thermal.max")[0].value, 41.5);
    // No Available network or battery value: nothing recorded, not zero.
    EXPECT_TRUE(series("net.rx").empty());
    EXPECT_TRUE(series("net.tx").empty());
    EXPECT_TRUE(series("power.battery").empty());
}

// A device's two directions are recorded together: one alone is a gap in
// both series, never a 0 for the other.
TEST_F(CollectorFixture, OneDirectionAloneRecordsNothing) {
    // Only the write value is set, and for the network only the received one. Unlike in
    // HistoryTakesOnlyAvailableValues, no device supplies the other direction, so there is no
    // total for it and the one that exists is held back too.
    DiskMetrics disk;
    disk.writeBytesPerSec = MetricValue<std::uint64_t>::of(70);
    fakes.metrics.storage = {disk};
    NetworkInterfaceMetrics nic;
    nic.rxBytesPerSec = MetricValue<std::uint64_t>::of(10);
    fakes.metrics.network = {nic};

    makeCollector().runPass(kStartNs);
    EXPECT_TRUE(series("disk.read").empty());
    EXPECT_TRUE(series("disk.write").empty());
    EXPECT_TRUE(series("net.rx").empty());
    EXPECT_TRUE(series("net.tx").empty());
}

TEST_F(CollectorFixture, QueuedEventsReachTheLogInOrderWithTheirOwnTimes) {
    Collector collector = makeCollector();
    events.push({0, "processes", "Process 7 terminated by user action"});
    events.push({0, "services", "Service 'Spooler' stop by user action"});
    collector.runPass(kStartNs);

    const auto logged = history.queryEvents(kWallStart, wallTicks + 1);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].category, "processes");
    EXPECT_EQ(logged[0].message, "Process 7 terminated by user action");
    EXPECT_EQ(logged[1].message, "Service 'Spooler' stop by user action");
    // The events are pushed with 0 as their first field, yet are found in a range that starts at
    // kWallStart. Each wall reading is 1 ms later than the one before, so their times differ even
    // in milliseconds.
    EXPECT_LT(logged[0].timeMs, logged[1].timeMs);
    EXPECT_TRUE(events.drain().empty());
}

// The real thread loop over the registry's providers, stopped by the flag
// while another thread reads what it publishes.
TEST(CollectorThreadTest, RunsUntilTheFlagIsCleared) {
    test::FakeProviderSet fakes;
    ProviderRegistry& registry = ProviderRegistry::instance();
    // The fakes live on this test's stack, so the shared pointers get a deleter that does nothing;
    // the default one would call delete on them.
    auto keep = [](auto* fake) { return std::shared_ptr<std::remove_pointer_t<decltype(fake)>>(fake, [](auto*) {}); };
    registry.setSystemMetrics(keep(&fakes.metrics));
    registry.setProcesses(keep(&fakes.processes));
    registry.setServices(keep(&fakes.services));
    registry.setStartup(keep(&fakes.startup));
    registry.setUsers(keep(&fakes.users));

    // The slot is process-wide and may still hold a later sequence from an
    // earlier run; start from an unpublished snapshot so that only this
    // collector's publications count.
    SnapshotSlot::instance().publish(std::make_shared<const SystemSnapshot>());
    // The flag must be true before the thread starts, since a cleared flag is what ends the loop.
    collectorRunning = true;
    CollectorThreadArgs args{nullptr, processWideCollectorSinks(0)};
    // The thread holds a reference to args, so args has to stay alive until the join below.
    std::thread collector([&args] { collectorMain(&args); });
    std::uint64_t seen = 0;
    while (seen < 3) {
        if (const auto latest = SnapshotSlot::instance().latest()) seen = latest->sequence;
        // Reads the insights while the collector thread may be evaluating them, so both threads
        // use the engine at the same time.
        InsightEngine::instance().activeInsights();
        std::this_thread::yield();
    }
    collectorRunning = false;
    // After the join nothing publishes any more, so the last sequence is final and the providers
    // can be taken out of the registry.
    collector.join();

    const std::uint64_t last = SnapshotSlot::instance().latest()->sequence;
    EXPECT_GE(last, 3u);
    // The registry outlives this test and its fakes. Without the reset it would keep pointers to
    // destroyed objects for whatever runs next in the process.
    registry.setSystemMetrics(nullptr);
    registry.setProcesses(nullptr);
    registry.setServices(nullptr);
    registry.setStartup(nullptr);
    registry.setUsers(nullptr);
}

}  // namespace
}  // namespace vtl
