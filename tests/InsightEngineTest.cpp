/*
 * Checks how an engine turns successive system snapshots into the set of insights active at the
 * moment. The helpers build snapshots with chosen CPU, memory pressure and processes, evaluate()
 * takes one together with a time in ticks, and activeInsights() reads back the result. What
 * matters across calls is the state the engine carries: when each insight was first seen, the
 * processes present when it was raised, past CPU frames and when each process first appeared.
 * Every test therefore works on an engine of its own and feeds it evaluations in time order. The
 * ordering and stamping tests call merge() directly with handmade insights, so they do not depend
 * on which rules fire.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "analysis/InsightEngine.h"

namespace vtl {
namespace {

constexpr std::int64_t kStart = 1'700'000'000 * kTicksPerSecond + 1'234;  // not a whole millisecond
// Five seconds makes twelve steps exactly one minute, which the expected indices in the sustained
// CPU test rely on.
constexpr std::int64_t kStep = 5 * kTicksPerSecond;

std::int64_t at(int evaluation) { return kStart + evaluation * kStep; }
// Insights are stamped in milliseconds while evaluations are timed in ticks. The integer division
// drops the 1,234 odd ticks of kStart, so expected stamps must go through here rather than be
// compared with at().
std::int64_t msAt(int evaluation) { return at(evaluation) / kTicksPerMillisecond; }

// The default pressure of 50 keeps the memory rule silent, so a test that varies only the CPU sees
// no memory insight. Used bytes stay at half of the total whatever the pressure is, which leaves
// loadPercent as the one memory figure that differs between snapshots.
SystemSnapshot snapshot(double cpu, double memoryPressure = 50.0) {
    SystemSnapshot s;
    s.cpu.utilization = MetricValue<double>::of(cpu);
    s.memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
    s.memory.usedBytes = MetricValue<std::uint64_t>::of(8ull << 30);
    s.memory.loadPercent = MetricValue<double>::of(memoryPressure);
    s.power.onAcPower = MetricValue<bool>::of(true);
    return s;
}

ProcessInfo process(std::uint32_t pid, const std::string& name, double cpu) {
    ProcessInfo p;
    p.pid = pid;
    p.name = name;
    p.cpuPercent = MetricValue<double>::of(cpu);
    return p;
}

std::vector<std::string> idsOf(const std::vector<Insight>& insights) {
    std::vector<std::string> ids;
    for (const Insight& insight : insights) ids.push_back(insight.id);
    return ids;
}

Insight insight(const std::string& id, InsightSeverity severity) {
    return makeInsight(id, "cpu", severity, 1.0, id + " title", id + " summary");
}

TEST(InsightEngineTest, StartsEmptyAndTheProcessWideEngineIsOne) {
    InsightEngine engine;
    EXPECT_TRUE(engine.activeInsights().empty());
    EXPECT_EQ(&InsightEngine::instance(), &InsightEngine::instance());
    EXPECT_EQ(engine.thresholds().cpuSustainedPercent, 90.0);
}

TEST(InsightEngineTest, FirstSeenLastsWhileTheRuleKeepsFiring) {
    InsightEngine engine;
    // Pressure 95 fires "memory.pressure" at once; 50 silences it.
    const double pressures[] = {95.0, 95.0, 95.0, 50.0, 95.0};
    struct Expect {
        bool active;
        int firstSeenAt;
    };
    // The gap at evaluation 3 ends the first run, so the insight raised at 4 starts with a new
    // first-seen time instead of going back to 0.
    const Expect expected[] = {{true, 0}, {true, 0}, {true, 0}, {false, 0}, {true, 4}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        engine.evaluate(snapshot(10.0, pressures[i]), at(i));
        const std::vector<Insight> active = engine.activeInsights();
        ASSERT_EQ(active.size(), expected[i].active ? 1u : 0u);
        if (!expected[i].active) continue;
        EXPECT_EQ(active[0].id, "memory.pressure");
        EXPECT_EQ(active[0].firstSeen, msAt(expected[i].firstSeenAt));
        EXPECT_EQ(active[0].lastSeen, msAt(i));
    }
}

// An insight keeps the processes of the moment it was raised, not those of
// the evaluations that keep it, and loses them when it goes.
TEST(InsightEngineTest, TheProcessesOfTheMomentAnInsightWasRaisedAreKept) {
    InsightEngine engine;
    const double pressures[] = {95.0, 95.0, 50.0, 95.0};
    const char* raisedBy[] = {"first.exe", "second.exe", "third.exe", "fourth.exe"};
    const char* expected[] = {"first.exe", "first.exe", nullptr, "fourth.exe"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SystemSnapshot taken = snapshot(10.0, pressures[i]);
        // Each evaluation carries a different single process, so the name read back tells which
        // evaluation the kept list came from. At i = 1 second.exe is running, yet first.exe is
        // expected because the insight was raised at i = 0.
        taken.processes = {process(10 + static_cast<std::uint32_t>(i), raisedBy[i], 1.0)};
        engine.evaluate(taken, at(i));
        const auto kept = engine.processesWhenRaised("memory.pressure");
        if (!expected[i]) {
            EXPECT_EQ(kept, nullptr);
            continue;
        }
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->size(), 1u);
        EXPECT_EQ((*kept)[0].name, expected[i]);
    }
    // An insight that was not raised has no process list at all, even while another one is active.
    EXPECT_EQ(engine.processesWhenRaised("cpu.sustained"), nullptr);
}

TEST(InsightEngineTest, ContentChangesKeepFirstSeen) {
    InsightEngine engine;
    engine.evaluate(snapshot(10.0, 92.0), at(0));
    // Both pressures fire the same rule, so the id stays and the entry is updated in place:
    // severity, title and evidence come from the 98% evaluation, the first-seen time from the 92%
    // one.
    engine.evaluate(snapshot(10.0, 98.0), at(1));
    const std::vector<Insight> active = engine.activeInsights();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].severity, InsightSeverity::Critical);
    EXPECT_EQ(active[0].title, "Memory pressure is high (98.0%)");
    EXPECT_EQ(active[0].evidence, std::vector<std::string>{"Memory pressure: 98.0%"});
    EXPECT_EQ(active[0].firstSeen, msAt(0));
    EXPECT_EQ(active[0].lastSeen, msAt(1));
}

TEST(InsightEngineTest, WindowsAreJudgedOnTheEnginesOwnHistory) {
    InsightEngine engine;
    // At 100% CPU the sustained rule needs a full minute of frames: thirteen
    // evaluations five seconds apart.
    for (int i = 0; i <= 12; ++i) {
        engine.evaluate(snapshot(100.0), at(i));
        const std::vector<std::string> ids = idsOf(engine.activeInsights());
        const bool sustained = std::find(ids.begin(), ids.end(), "cpu.sustained") != ids.end();
        EXPECT_EQ(sustained, i == 12) << i;
    }
    // An evaluation without CPU measured neither counts nor breaks the run.
    SystemSnapshot unmeasured = snapshot(0.0);
    unmeasured.cpu.utilization = MetricValue<double>::missing(MetricStatus::ProviderError);
    engine.evaluate(unmeasured, at(13));
    std::vector<Insight> active = engine.activeInsights();
    // Still being active at 13 also moves lastSeen forward, although that evaluation brought no
    // CPU figure.
    ASSERT_EQ(idsOf(active), std::vector<std::string>{"cpu.sustained"});
    EXPECT_EQ(active[0].firstSeen, msAt(12));
    EXPECT_EQ(active[0].lastSeen, msAt(13));

    // One frame at 50% silences the rule until it has left the minute.
    engine.evaluate(snapshot(50.0), at(14));
    // The minute judged at evaluation 26 reaches back to 14 and still holds the 50% frame. At 27
    // it reaches back only to 15, so all thirteen frames are at 100% and the insight returns with
    // a fresh first-seen time.
    for (int i = 15; i <= 27; ++i) {
        engine.evaluate(snapshot(100.0), at(i));
        EXPECT_EQ(engine.activeInsights().empty(), i < 27) << i;
    }
    active = engine.activeInsights();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].firstSeen, msAt(27));
}

TEST(InsightEngineTest, EveryProcessCountsAsNewAtStartAndANewLaunchReplacesTheOld) {
    InsightEngine engine;
    SystemSnapshot busy = snapshot(80.0);
    busy.processes = {process(300, "editor.exe", 60.0), process(301, "shell.exe", 5.0)};
    engine.evaluate(busy, at(0));
    // Both processes are new to the engine, but only the one on top is reported. The id holds pid
    // and name, so a launch of another process is a separate insight with its own first-seen time.
    EXPECT_EQ(idsOf(engine.activeInsights()), std::vector<std::string>{"process.launch:300:editor.exe"});

    // Two minutes on, editor.exe no longer counts as recent; a new process on top does.
    busy.processes.push_back(process(555, "build.exe", 70.0));
    // The extra tick puts editor.exe just past two minutes of age. CPU stays at 80%, below the 90%
    // default threshold, so no sustained CPU insight joins the set.
    engine.evaluate(busy, at(0) + 120 * kTicksPerSecond + 1);
    const std::vector<Insight> active = engine.activeInsights();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].id, "process.launch:555:build.exe");
    EXPECT_EQ(active[0].evidence.front(), "build.exe first seen 0 s ago");
    EXPECT_EQ(active[0].confidence, 0.7);
}

// The monitor is always "recently started" when a user first looks at it:
// it is never blamed for a launch, while the evidence still names the
// largest consumer, whoever it is.
TEST(InsightEngineTest, TheMonitorItselfIsNeverTheLaunchThatCoincides) {
    const struct {
        const char* what;
        std::uint32_t monitorPid;
        std::vector<std::string> ids;
    } cases[] = {
        {"no monitor named", 0, {"process.launch:300:vantrel.exe"}},
        {"the monitor on top", 300, {}},
        {"another process's pid", 301, {"process.launch:300:vantrel.exe"}},
    };
    for (const auto& c : cases) {
        InsightEngine engine;
        engine.setMonitorPid(c.monitorPid);
        SystemSnapshot busy = snapshot(90.0);
        busy.processes = {process(300, "vantrel.exe", 60.0), process(301, "shell.exe", 5.0)};
        engine.evaluate(busy, at(0));
        EXPECT_EQ(idsOf(engine.activeInsights()), c.ids) << c.what;
    }

    InsightEngine engine;
    engine.setMonitorPid(300);
    SystemSnapshot busy = snapshot(90.0);
    // Same name, different pids: the monitor is recognised by pid alone. The copy at 20% is blamed
    // for the launch, while the evidence still names the monitor at 60% as top consumer.
    busy.processes = {process(300, "vantrel.exe", 60.0), process(555, "vantrel.exe", 20.0)};
    engine.evaluate(busy, at(0));
    const std::vector<Insight> active = engine.activeInsights();
    ASSERT_EQ(active.size(), 1u) << "a second copy of the program is another process";
    EXPECT_EQ(active[0].id, "process.launch:555:vantrel.exe");
    EXPECT_EQ(active[0].evidence.back(), "Top consumer now: vantrel.exe (60.0%)");
}

TEST(InsightEngineTest, AnEvaluationThatProducesNothingEmptiesTheSet) {
    InsightEngine engine;
    engine.evaluate(snapshot(10.0, 99.0), at(0));
    ASSERT_EQ(engine.activeInsights().size(), 1u);
    engine.evaluate(snapshot(10.0, 10.0), at(1));
    EXPECT_TRUE(engine.activeInsights().empty());
}

TEST(InsightEngineTest, ActiveInsightsSortBySeverityThenId) {
    struct Case {
        const char* name;
        std::vector<Insight> merged;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"severity first",
         {insight("network.high", InsightSeverity::Info), insight("memory.growth", InsightSeverity::Warning),
          insight("cpu.critical", InsightSeverity::Critical)},
         {"cpu.critical", "memory.growth", "network.high"}},
        {"then id ascending",
         {insight("disk.busy", InsightSeverity::Warning), insight("process.launch:9:a", InsightSeverity::Info),
          insight("cpu.sustained", InsightSeverity::Warning)},
         {"cpu.sustained", "disk.busy", "process.launch:9:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InsightEngine engine;
        engine.merge(c.merged, at(0));
        EXPECT_EQ(idsOf(engine.activeInsights()), c.order);
    }
}

TEST(InsightEngineTest, MergeReplacesContentAndStampsMilliseconds) {
    InsightEngine engine;
    Insight first = insight("disk.busy", InsightSeverity::Warning);
    first.evidence = {"old"};
    first.suggestion = "old suggestion";
    first.firstSeen = 1;  // whatever a caller passes, the store decides the times
    first.lastSeen = 2;
    engine.merge({first, insight("cpu.sustained", InsightSeverity::Warning)}, at(0));

    Insight second = insight("disk.busy", InsightSeverity::Critical);
    second.evidence = {"new one", "new two"};
    // This list leaves out cpu.sustained, which must vanish, and carries no suggestion, which must
    // clear the old one. Only the first-seen time survives from the earlier merge.
    engine.merge({second}, at(3));

    const std::vector<Insight> active = engine.activeInsights();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].severity, InsightSeverity::Critical);
    EXPECT_EQ(active[0].evidence, (std::vector<std::string>{"new one", "new two"}));
    EXPECT_TRUE(active[0].suggestion.empty());
    EXPECT_EQ(active[0].firstSeen, msAt(0));
    EXPECT_EQ(active[0].lastSeen, msAt(3));
    EXPECT_EQ(msAt(0), (1'700'000'000'000));  // ticks to ms discards the fraction
}

TEST(InsightEngineTest, ReadersSeeWholeSetsWhileEvaluating) {
    InsightEngine engine;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> badReads{0};

    std::thread reader([&] {
        // Testing the flag after the body guarantees at least one read, which the writer waits for
        // below.
        do {
            const std::vector<Insight> active = engine.activeInsights();
            for (std::size_t i = 0; i < active.size(); ++i) {
                const Insight& a = active[i];
                // Problems are counted in an atomic and asserted on the main thread after the
                // join. Severity values rise with seriousness, so a smaller one ahead of a larger
                // one means the set is out of order.
                if (a.firstSeen > a.lastSeen || a.title.empty()) ++badReads;
                if (i > 0 && active[i - 1].severity < a.severity) ++badReads;
            }
            ++reads;
        } while (!done.load());
    });

    // Start writing only once the reader runs, so that the two overlap
    // however the threads are scheduled.
    while (reads.load() == 0) std::this_thread::yield();

    // Alternate between several insights and none, with processes coming and going.
    for (int i = 0; i < 400; ++i) {
        SystemSnapshot s = snapshot(i % 3 == 0 ? 20.0 : 99.0, i % 2 == 0 ? 98.0 : 91.0);
        for (std::uint32_t pid = 0; pid < 50; ++pid) {
            // The pid offset cycles through 0 to 6 while the names stay put, so p0 is pid 1000 at
            // i = 0 and 1001 at i = 1. Processes thus appear and disappear on nearly every
            // evaluation.
            s.processes.push_back(process(1000 + pid + static_cast<std::uint32_t>(i % 7), "p" + std::to_string(pid),
                                          static_cast<double>(pid)));
        }
        engine.evaluate(s, at(i));
    }
    // The flag has to be set before the join, or the reader would loop forever.
    done.store(true);
    reader.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(badReads.load(), 0);
    // The last evaluation, i = 399, has CPU at 20 and pressure at 91, and must still leave
    // something active.
    EXPECT_FALSE(engine.activeInsights().empty());
}

}  // namespace
}  // namespace vtl
