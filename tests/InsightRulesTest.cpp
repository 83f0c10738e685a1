/*
 * Builds synthetic frame histories that end at a fixed current time, feeds them to evaluateRules
 * and compares the insights that come back with hand-written text. A shape fills a frame from its
 * age, framesOver or a single-frame builder turns shapes into a history, and checkRule runs a
 * table of cases against one rule id. The newest frame must come last, because the tests pass
 * history.back() as the current frame as well. Expected strings hold numbers that are already
 * rounded, so changing a default threshold, a window length or a text format means updating them
 * here. The last test checks the text formatters directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/InsightRules.h"
#include "analysis/InsightTextFormat.h"

namespace vtl {
namespace {

// A constant clock keeps the ages exact and the results independent of when the tests run. It is
// passed to evaluateRules as the current time.
constexpr std::int64_t kNow = 1'700'000'000 * kTicksPerSecond;
constexpr std::uint64_t kGiB = 1ull << 30;
constexpr std::uint64_t kMiB = 1ull << 20;
// NaN compares unequal even to itself, so the shapes that accept this marker have to detect it
// with std::isnan; a test with == would never match.
constexpr double kUnmeasured = std::numeric_limits<double>::quiet_NaN();  // an unmeasured reading

// The cast cuts off any fraction of a tick, so ages that differ by less than one tick can give the
// same time.
std::int64_t secondsAgo(double seconds) { return kNow - static_cast<std::int64_t>(seconds * kTicksPerSecond); }

// One frame every `step` seconds from `spanSeconds` ago up to now (the
// current frame, last); `shape` fills each frame given its age in seconds.
using Shape = std::function<void(SignalFrame&, int ageSeconds)>;
// Both ends are included: 60 seconds at a step of 5 gives ages 60, 55, ... 0, which is 13 frames,
// and a span of 0 gives just the current frame. The span has to be a multiple of the step,
// otherwise the loop ends before age 0 and the last frame is not at kNow.
FrameHistory framesOver(int spanSeconds, const Shape& shape, int step = 5) {
    FrameHistory history;
    for (int age = spanSeconds; age >= 0; age -= step) {
        SignalFrame frame;
        frame.time = secondsAgo(age);
        // Runs after the time is set and before the copy into the history. Fields the shape leaves
        // alone keep the defaults of SignalFrame, which is how a case leaves other signals without
        // data.
        shape(frame, age);
        history.push_back(frame);
    }
    return history;
}

// The full content of one insight, compared by checkRule with exact equality, including the order
// of the evidence lines and the bits of the confidence value.
struct Expected {
    std::string id;
    std::string category;
    InsightSeverity severity;
    double confidence;
    std::string title;
    std::string summary;
    std::vector<std::string> evidence;
    std::string suggestion;
};

// One row of a table. The name appears in the failure message through SCOPED_TRACE, and sightings
// only needs a value for the process rule.
struct RuleCase {
    const char* name;
    FrameHistory history;
    std::optional<Expected> expected;  // empty: the rule stays silent
    ProcessSightings sightings = {};
};

// Runs every rule with the defaults and checks the one insight whose id
// starts with `idPrefix`: present with exactly the expected content, or absent.
void checkRule(const std::string& idPrefix, const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // history.back() below is undefined on an empty history. A failing ASSERT returns from
        // checkRule, so the remaining cases of that table are then not run.
        ASSERT_FALSE(c.history.empty());
        const std::vector<Insight> fired =
            evaluateRules(InsightThresholds{}, c.history.back(), c.history, c.sightings, kNow);
        // The pointers refer to elements of fired, which is const and lives until the end of this
        // loop pass, so they stay valid.
        std::vector<const Insight*> matching;
        for (const Insight& insight : fired) {
            // rfind with position 0 can only match at the start, which makes it a prefix test. A
            // prefix is needed because a process.launch id ends in the key of the process, while
            // other rules firing on the same history are simply passed over.
            if (insight.id.rfind(idPrefix, 0) == 0) matching.push_back(&insight);
        }
        if (!c.expected) {
            // The streamed part is evaluated only when the expectation fails, that is when
            // matching has an element, so front() is not called on an empty vector.
            EXPECT_TRUE(matching.empty()) << "fired: " << matching.front()->title;
            continue;
        }
        // Catches a missing insight as well as a rule that reports twice, and guards the front()
        // call that follows.
        ASSERT_EQ(matching.size(), 1u);
        const Insight& got = *matching.front();
        const Expected& want = *c.expected;
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.category, want.category);
        EXPECT_EQ(got.severity, want.severity);
        EXPECT_EQ(got.confidence, want.confidence);
        EXPECT_EQ(got.title, want.title);
        EXPECT_EQ(got.summary, want.summary);
        EXPECT_EQ(got.evidence, want.evidence);
        EXPECT_EQ(got.suggestion, want.suggestion);
        // evaluateRules is expected to leave both time stamps at zero, even though it is given the
        // current time.
        EXPECT_EQ(got.firstSeen, 0);
        EXPECT_EQ(got.lastSeen, 0);
    }
}

// Ignores the age, so the load is constant. Cases that need one different frame choose the
// percentage by age and call the returned shape at once, as in cpuAt(age == 30 ? 89.9 : 95.0)(f,
// age).
Shape cpuAt(double percent) {
    return [percent](SignalFrame& f, int) {
        f.hasCpu = true;
        f.cpuTotal = percent;
    };
}

const char* const kCpuSuggestion =
    "Inspect the top process on the Performance > CPU view before considering any action.";

// The average goes into both the title and the first evidence line, while 90.0% and 1 minute are
// the default threshold and window. A test that changes the thresholds cannot use this helper.
Expected sustained(const std::string& average, std::vector<std::string> evidenceAfterAverage = {},
                   std::string suggestion = kCpuSuggestion) {
    std::vector<std::string> evidence = {"Average CPU utilization over the window: " + average};
    // Extra lines follow the average because the evidence is compared in order.
    evidence.insert(evidence.end(), evidenceAfterAverage.begin(), evidenceAfterAverage.end());
    return {"cpu.sustained",
            "cpu",
            InsightSeverity::Warning,
            1.0,
            "CPU is running hot (" + average + " average)",
            "CPU utilization has stayed at or above 90.0% for the last 1 minutes.",
            evidence,
            suggestion};
}

TEST(InsightRulesTest, SustainedCpu) {
    // Only the last frame gets a top process, since the evidence line is about the current
    // consumer and not about the window.
    FrameHistory topAtOne = framesOver(60, cpuAt(100.0));
    topAtOne.back().topCpuName = "busy.exe";
    topAtOne.back().topCpuPercent = 1.0;
    FrameHistory topAbove = topAtOne;
    // 37.25 is exact in binary, a true tie at one decimal, and the expected text shows it rounded
    // to the even digit: 37.2%, not 37.3%. At exactly 1.0 the consumer is left out, so the limit
    // for listing it is exclusive.
    topAbove.back().topCpuPercent = 37.25;

    // The window includes the frame that is exactly 60 seconds old. The mixed average shows it: 13
    // frames give 92.6%, while 12 would give (11 x 92 + 100) / 12 = 92.67, printed as 92.7%. A
    // history of 55 seconds does not reach back far enough, and one measured frame below the limit
    // is enough to silence the rule.
    checkRule(
        "cpu.sustained",
        {
            {"history shorter than the minute", framesOver(55, cpuAt(100.0)), std::nullopt},
            {"exactly covered minute", framesOver(60, cpuAt(100.0)), sustained("100.0%")},
            {"unmeasured frame in the window is ignored",
             framesOver(70,
                        [](SignalFrame& f, int age) {
                            f.hasCpu = age != 30;
                            // The unmeasured frame carries 0.0 on purpose: if the flag were
                            // ignored, this value would fall below 90% and also pull the average
                            // under 100.0%.
                            f.cpuTotal = age == 30 ? 0.0 : 100.0;
                        }),
             sustained("100.0%")},
            {"one 89.9% frame inside the window",
             framesOver(70, [](SignalFrame& f, int age) { cpuAt(age == 30 ? 89.9 : 95.0)(f, age); }), std::nullopt},
            {"an 89.9% frame before the window does not count",
             framesOver(70, [](SignalFrame& f, int age) { cpuAt(age == 65 ? 89.9 : 95.0)(f, age); }),
             sustained("95.0%")},
            {"exactly 90.0% everywhere", framesOver(60, cpuAt(90.0)), sustained("90.0%")},
            {"average mixes the window frames only",
             framesOver(60, [](SignalFrame& f, int age) { cpuAt(age == 0 ? 100.0 : 92.0)(f, age); }),
             sustained("92.6%")},  // (12 x 92 + 100) / 13 = 92.615
            {"no frame with CPU measured", framesOver(60, [](SignalFrame& f, int) { f.cpuTotal = 100.0; }),
             std::nullopt},
            {"NaN counts as below", framesOver(60, cpuAt(std::numeric_limits<double>::quiet_NaN())), std::nullopt},
            {"top consumer at exactly 1.0% is not listed", topAtOne, sustained("100.0%")},
            {"top consumer above 1.0% is listed", topAbove,
             sustained("100.0%", {"Current top consumer: busy.exe at 37.2%"})},
        });
}

TEST(InsightRulesTest, CriticalCpu) {
    const Expected critical99 = {"cpu.critical",
                                 "cpu",
                                 InsightSeverity::Critical,
                                 1.0,
                                 "CPU saturation is critical (99.0% average)",
                                 "CPU utilization has stayed at or above 98.0% for the last 5 minutes.",
                                 {"Average CPU utilization over the window: 99.0%"},
                                 kCpuSuggestion};
    // The critical rule needs its own five minutes of coverage, so 295 seconds stay silent
    // although the load is above 98% throughout. The 97.9% frame at age 100 lies inside that
    // window and breaks the condition.
    checkRule(
        "cpu.critical",
        {
            {"99% for six minutes", framesOver(360, cpuAt(99.0)), critical99},
            {"99% for under five minutes", framesOver(295, cpuAt(99.0)), std::nullopt},
            {"one 97.9% frame",
             framesOver(360, [](SignalFrame& f, int age) { cpuAt(age == 100 ? 97.9 : 99.0)(f, age); }), std::nullopt},
        });

    // Both CPU rules fire together, sustained first.
    const FrameHistory history = framesOver(360, cpuAt(99.0));
    const std::vector<Insight> fired = evaluateRules(InsightThresholds{}, history.back(), history, {}, kNow);
    // Two is the full result, so the size also shows that no other rule fires on frames that carry
    // CPU data only. It has to be an ASSERT because the next lines index the vector.
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].id, "cpu.sustained");
    EXPECT_EQ(fired[1].id, "cpu.critical");
}

// The suggestion depends on a fixed 90% average and not on the configured threshold. With the
// threshold lowered to 50, both loads raise the insight, but 89.9 comes without a suggestion and
// 90.0 with one.
TEST(InsightRulesTest, CpuSuggestionOnlyAtNinetyPercentAverage) {
    InsightThresholds thresholds;
    thresholds.cpuSustainedPercent = 50.0;
    for (const double percent : {89.9, 90.0}) {
        const FrameHistory history = framesOver(60, cpuAt(percent));
        const std::vector<Insight> fired = evaluateRules(thresholds, history.back(), history, {}, kNow);
        // One minute of history and a load under 98% keep the critical rule out, so a single
        // insight is expected.
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].summary, "CPU utilization has stayed at or above 50.0% for the last 1 minutes.");
        EXPECT_EQ(fired[0].suggestion.empty(), percent < 90.0) << percent;
    }
}

// A history of one frame is enough here, since the pressure rule looks at the current reading and
// needs no covered window.
FrameHistory memoryNow(bool measured, double pressure, bool withTop) {
    SignalFrame f;
    f.time = kNow;
    f.hasMemory = measured;
    f.memoryUsedBytes = measured ? 6 * kGiB : 0;
    // Set even when measured is false, so that the case with 95% and no memory total shows that
    // the flag, not the pressure value, keeps the rule silent.
    f.memoryPressure = pressure;
    if (withTop) {
        f.topMemoryName = "chrome.exe";
        // Multiplying before dividing keeps the integer result exact: 1.5 GiB. Writing 3 / 2 first
        // would give 1 GiB.
        f.topMemoryBytes = 3 * kGiB / 2;
    }
    return {f};
}

TEST(InsightRulesTest, MemoryPressure) {
    const auto pressure = [](InsightSeverity severity, const std::string& p, bool withTop) {
        Expected e{"memory.pressure",
                   "memory",
                   severity,
                   1.0,
                   "Memory pressure is high (" + p + ")",
                   "Physical memory usage is 6.00 GiB and memory pressure is " + p + ".",
                   {"Memory pressure: " + p},
                   ""};
        // The named process adds an evidence line and a suggestion. Without a top process the
        // suggestion stays empty.
        if (withTop) {
            e.evidence.push_back("Largest working set right now: chrome.exe (1.50 GiB)");
            e.suggestion = "Open Performance > Memory and inspect chrome.exe in the process list.";
        }
        return e;
    };
    // Both limits are inclusive: 90.0 gives a warning and 97.0 turns it critical. The comparison
    // uses the raw value and not the printed one, since 89.99 would print as 90.0% and still has
    // to stay silent.
    checkRule("memory.pressure",
              {
                  {"below the limit", memoryNow(true, 89.99, true), std::nullopt},
                  {"exactly 90.0 is a warning", memoryNow(true, 90.0, true),
                   pressure(InsightSeverity::Warning, "90.0%", true)},
                  {"just under 97", memoryNow(true, 96.9, false), pressure(InsightSeverity::Warning, "96.9%", false)},
                  {"exactly 97.0 is critical", memoryNow(true, 97.0, false),
                   pressure(InsightSeverity::Critical, "97.0%", false)},
                  {"95 with memory total unavailable", memoryNow(false, 95.0, true), std::nullopt},
              });
    FrameHistory limited = memoryNow(true, 93.75, false);
    // 15/32 GiB is 0.46875 GiB, printed as 0.47. Against the limit of 0.5 GiB that is 93.75%, the
    // pressure passed above, printed as 93.8%. The three numbers are set separately and have to be
    // kept consistent by hand.
    limited.back().memoryUsedBytes = kGiB * 15 / 32;
    // With a limit present, the expected summary speaks of the control group instead of physical
    // memory, and the limit becomes a second evidence line.
    limited.back().memoryLimitBytes = kGiB / 2;
    checkRule("memory.pressure",
              {{"inside a control group's limit", limited,
                Expected{"memory.pressure",
                         "memory",
                         InsightSeverity::Warning,
                         1.0,
                         "Memory pressure is high (93.8%)",
                         "Memory usage of this control group is 0.47 GiB and memory pressure is 93.8%.",
                         {"Memory pressure: 93.8%", "Memory limit of this control group: 0.50 GiB"},
                         ""}}});
}

const char* const kGrowthSuggestion =
    "Correlate with the memory timeline and inspect the largest consumers before drawing conclusions.";

// Memory in use per frame age; 0 marks an unmeasured frame.
FrameHistory memoryOver(int spanSeconds, const std::function<std::uint64_t(int)>& usedAtAge) {
    // Capturing by reference is fine because framesOver has finished calling the shape before
    // memoryOver returns. The shape builders that return their lambda have to copy the function
    // instead.
    return framesOver(spanSeconds, [&](SignalFrame& f, int age) {
        const std::uint64_t used = usedAtAge(age);
        f.hasMemory = used != 0;
        f.memoryUsedBytes = used;
    });
}

// The percentage is relative to the older value: 4 to 5 GiB is 25.0%, while the evidence line
// gives the absolute difference of 1.00 GiB.
Expected growth(const std::string& percent, const std::string& minutes, const std::string& from, const std::string& to,
                const std::string& grown) {
    return {"memory.growth",
            "memory",
            InsightSeverity::Warning,
            1.0,
            "Memory usage increased " + percent + " in the last " + minutes + " minutes",
            "Physical memory in use grew from " + from + " to " + to + " over the last " + minutes + " minutes.",
            {"Measured growth: " + grown},
            kGrowthSuggestion};
}

TEST(InsightRulesTest, MemoryGrowth) {
    FrameHistory withTop = memoryOver(600, [](int age) { return age == 0 ? 5 * kGiB : 4 * kGiB; });
    withTop.back().topMemoryName = "chrome.exe";
    withTop.back().topMemoryBytes = 2 * kGiB;
    Expected withTopExpected = growth("25.0%", "10", "4.00 GiB", "5.00 GiB", "1.00 GiB");
    withTopExpected.evidence.push_back("Largest consumer right now: chrome.exe (2.00 GiB)");

    // The growth limit of 20% is inclusive and tested on the unrounded value. 5 to 6 GiB is
    // exactly 20%, while 1 MiB less gives 1023 / 5120 = 19.98%, which would print as 20.0% but
    // must not fire. Full coverage of the window is not needed: a base 30 seconds old already
    // counts, and its age is shown as 1 minute.
    checkRule("memory.growth",
              {
                  {"4 GiB to 5 GiB over ten minutes", withTop, withTopExpected},
                  {"base frame 30 s old gives 1 minute, not 0",
                   memoryOver(30, [](int age) { return age == 0 ? 5 * kGiB : 4 * kGiB; }),
                   growth("25.0%", "1", "4.00 GiB", "5.00 GiB", "1.00 GiB")},
                  {"oldest measured frame is the base, not the lowest",
                   memoryOver(1200,
                              [](int age) -> std::uint64_t {
                                  // Zero makes memoryOver mark these frames as unmeasured, so the
                                  // base moves from age 1200 to age 900. The text therefore says
                                  // 15 minutes and not 20.
                                  if (age > 900) return 0;
                                  if (age == 0) return 5 * kGiB;
                                  return age == 900 ? 4 * kGiB : 49 * kGiB / 10;
                              }),
                   growth("25.0%", "15", "4.00 GiB", "5.00 GiB", "1.00 GiB")},
                  {"a frame older than the window is not the base",
                   memoryOver(1860,
                              [](int age) -> std::uint64_t {
                                  // These frames are older than the 30-minute window. Taking one
                                  // as the base would show growth from 1 to 5 GiB; the frame at
                                  // age 1800 holds 4.5 GiB instead, and 0.5 / 4.5 = 11.1% is under
                                  // the limit.
                                  if (age > 1800) return 1 * kGiB;
                                  return age == 0 ? 5 * kGiB : 9 * kGiB / 2;
                              }),
                   std::nullopt},
                  {"exactly 20%", memoryOver(120, [](int age) { return age == 0 ? 6 * kGiB : 5 * kGiB; }),
                   growth("20.0%", "2", "5.00 GiB", "6.00 GiB", "1.00 GiB")},
                  {"just under 20%", memoryOver(120, [](int age) { return age == 0 ? 6 * kGiB - kMiB : 5 * kGiB; }),
                   std::nullopt},
                  {"base with zero memory in use",
                   framesOver(120,
                              [](SignalFrame& f, int age) {
                                  // The flag is set directly because memoryOver treats 0 as
                                  // unmeasured and so cannot express a measured zero. Growth
                                  // relative to a base of zero has no percentage, and the rule is
                                  // expected to stay silent.
                                  f.hasMemory = true;
                                  f.memoryUsedBytes = age == 120 ? 0 : 5 * kGiB;
                              }),
                   std::nullopt},
                  {"one frame only", memoryOver(0, [](int) { return 5 * kGiB; }), std::nullopt},
                  {"current frame unmeasured", memoryOver(120, [](int age) { return age == 0 ? 0 : 4 * kGiB; }),
                   std::nullopt},
              });
}

Shape diskBusy(const std::function<double(int)>& busyAtAge) {
    // The function is copied into the lambda because the returned shape outlives the argument it
    // was passed.
    return [busyAtAge](SignalFrame& f, int age) {
        const double busy = busyAtAge(age);
        // A negative busy value stands for a frame without a reading.
        f.hasDiskBusy = busy >= 0.0;
        f.diskBusyMax = busy >= 0.0 ? busy : 0.0;
        // Read and write are added in the evidence: 1 + 2 MiB per second gives the expected
        // throughput of 3.0 MiB/s.
        f.diskReadTotal = static_cast<double>(kMiB);
        f.diskWriteTotal = 2.0 * static_cast<double>(kMiB);
    };
}

TEST(InsightRulesTest, DiskBusy) {
    const auto busy = [](const std::string& average) {
        return Expected{"disk.busy",
                        "disk",
                        InsightSeverity::Warning,
                        1.0,
                        "Disk is saturated (" + average + " average busy time)",
                        "At least one physical disk has been at or above 90.0% busy time for the last 5 minutes.",
                        {"Average busy time over the window: " + average, "Current throughput: 3.0 MiB/s"},
                        "Use the Performance > Disk view and sort processes by disk I/O to identify the responsible "
                        "process."};
    };
    // The unmeasured frame at age 100 stores 0.0 but must not enter the average: 60 readings of
    // 100 over 61 frames would give 98.4% instead of 100.0%. A missing reading in the current
    // frame silences the rule, even when the rest of the window is busy.
    checkRule("disk.busy",
              {
                  {"covered five minutes at 95%", framesOver(300, diskBusy([](int) { return 95.0; })), busy("95.0%")},
                  {"coverage not yet reached", framesOver(295, diskBusy([](int) { return 95.0; })), std::nullopt},
                  {"no busy value now", framesOver(300, diskBusy([](int age) { return age == 0 ? -1.0 : 95.0; })),
                   std::nullopt},
                  {"an unmeasured frame in the window is ignored",
                   framesOver(300, diskBusy([](int age) { return age == 100 ? -1.0 : 100.0; })), busy("100.0%")},
                  {"one 89.9% frame inside the window",
                   framesOver(300, diskBusy([](int age) { return age == 100 ? 89.9 : 95.0; })), std::nullopt},
                  {"exactly 90.0%", framesOver(300, diskBusy([](int) { return 90.0; })), busy("90.0%")},
              });
}

// Receive varies with age while transmit is constant. Rates are given in MiB per second and stored
// in bytes per second.
Shape network(const std::function<double(int)>& rxMiBAtAge, double txMiB = 0.0) {
    return [rxMiBAtAge, txMiB](SignalFrame& f, int age) {
        f.netRxTotal = rxMiBAtAge(age) * static_cast<double>(kMiB);
        f.netTxTotal = txMiB * static_cast<double>(kMiB);
    };
}

TEST(InsightRulesTest, NetworkHigh) {
    const auto high = [](const std::string& rx, const std::string& tx) {
        return Expected{"network.high",
                        "network",
                        InsightSeverity::Info,
                        1.0,
                        "Sustained high network activity",
                        "Network throughput has exceeded 100 MiB/s (rx or tx) for the last 60 seconds.",
                        {"Average RX over the window: " + rx, "Average TX over the window: " + tx},
                        ""};
    };
    // Unlike the CPU and disk rules, one frame at or above 100 MiB/s inside a covered minute is
    // enough, and the evidence then shows the much lower window average. The two directions are
    // judged separately: 99.9 in each adds up to 199.8 and still stays silent.
    checkRule(
        "network.high",
        {
            // 13 frames in the window: 150 / 13 = 11.54.
            {"a single 150 MiB/s frame in a covered minute",
             framesOver(60, network([](int age) { return age == 20 ? 150.0 : 0.0; })), high("11.5 MiB/s", "0.0 MiB/s")},
            {"the same with less than a minute of history",
             framesOver(55, network([](int age) { return age == 20 ? 150.0 : 0.0; })), std::nullopt},
            {"transmit exactly at the limit", framesOver(60, network([](int) { return 1.0; }, 100.0)),
             high("1.0 MiB/s", "100.0 MiB/s")},
            {"just under the limit", framesOver(60, network([](int) { return 99.9; }, 99.9)), std::nullopt},
            {"a peak before the window does not count",
             framesOver(70, network([](int age) { return age == 65 ? 500.0 : 0.0; })), std::nullopt},
        });
}

Shape thermal(const std::function<double(int)>& celsiusAtAge) {
    return [celsiusAtAge](SignalFrame& f, int age) {
        const double celsius = celsiusAtAge(age);
        // A NaN temperature turns into a cleared flag and a stored 0.0, so no NaN reaches the
        // frame.
        f.hasThermal = !std::isnan(celsius);
        f.thermalMax = f.hasThermal ? celsius : 0.0;
    };
}

TEST(InsightRulesTest, ThermalEscalation) {
    const auto climbing = [](const std::string& from, const std::string& to, const std::string& rise) {
        return Expected{
            "thermal.escalation",
            "thermal",
            InsightSeverity::Warning,
            1.0,
            "Temperature is climbing (" + to + " C)",
            "The hottest reported sensor rose from " + from + " C to " + to + " C within the last 10 minutes.",
            {"Current hottest sensor: " + to + " C", "Rise over window: " + rise + " C"},
            ""};
    };
    // The rise is the current reading minus the oldest measured one in the ten-minute window. Both
    // conditions are inclusive: at least 80 C now and a rise of at least 5 C. From 81 to 85 is a
    // rise of 4 and stays silent, although a later frame at 70 is 15 lower. The 50 C frames of the
    // 660-second case lie before the window, so its base is 82 and its rise 3.
    checkRule(
        "thermal.escalation",
        {
            {"oldest window frame is the base, not the coolest", framesOver(600, thermal([](int age) {
                                                                                // The base is 79, so the rise is 6.0. Taking the
                                                                                // coolest frame, at 70, would report 15.0.
                                                                                if (age == 600) return 79.0;
                                                                                return age == 0 ? 85.0 : 70.0;
                                                                            })),
             climbing("79.0", "85.0", "6.0")},
            {"oldest 81 and a cooler later frame: rise 4",
             framesOver(600, thermal([](int age) { return age == 600 ? 81.0
                                                          : age == 0 ? 85.0
                                                                     : 70.0; })),
             std::nullopt},
            {"unmeasured oldest frames are skipped",
             framesOver(300, thermal([](int age) { return age > 200  ? kUnmeasured
                                                          : age == 0 ? 85.0
                                                                     : 79.0; })),
             climbing("79.0", "85.0", "6.0")},
            {"a frame before the window is not the base",
             framesOver(660, thermal([](int age) { return age > 600  ? 50.0
                                                          : age == 0 ? 85.0
                                                                     : 82.0; })), std::nullopt},
            {"coverage is not required", framesOver(120, thermal([](int age) { return age == 0 ? 84.0 : 78.0; })),
             climbing("78.0", "84.0", "6.0")},
            {"exactly 80 C and 5 C rise", framesOver(60, thermal([](int age) { return age == 0 ? 80.0 : 75.0; })),
             climbing("75.0", "80.0", "5.0")},
            {"below 80 C now", framesOver(60, thermal([](int age) { return age == 0 ? 79.9 : 60.0; })), std::nullopt},
            {"no reading now", framesOver(60, thermal([](int age) { return age == 0 ? kUnmeasured : 90.0; })),
             std::nullopt},
            {"one frame only", framesOver(0, thermal([](int) { return 95.0; })), std::nullopt},
        });
}

// Battery percent per frame age (NaN: unmeasured), on battery unless `onAc`.
Shape battery(const std::function<double(int)>& percentAtAge, double cpu, bool onAc = false) {
    return [percentAtAge, cpu, onAc](SignalFrame& f, int age) {
        const double percent = percentAtAge(age);
        f.hasBattery = !std::isnan(percent);
        f.batteryPercent = f.hasBattery ? percent : 0.0;
        // Set independently of the battery reading, so a frame can be on battery power without a
        // known charge.
        f.onBattery = !onAc;
        // NaN for the CPU load leaves CPU unmeasured in the whole history, which removes the
        // average CPU line from the evidence.
        f.hasCpu = !std::isnan(cpu);
        f.cpuTotal = f.hasCpu ? cpu : 0.0;
    };
}

TEST(InsightRulesTest, PowerDrain) {
    // A straight line over 1200 seconds: 80 at age 1200, 74 at age 600 and 68 now, so the drop is
    // 12 points.
    const auto linear = [](int age) { return 68.0 + 12.0 * age / 1200.0; };  // 80 twenty minutes ago
    const auto drain = [](const std::string& from, const std::string& to, const std::string& drop) {
        return Expected{
            "power.drain",
            "power",
            InsightSeverity::Warning,
            1.0,
            "Battery is draining quickly (-" + drop + ")",
            "Battery charge fell from " + from + " to " + to + " while on battery power within the last 30 minutes.",
            {"Measured drop: " + drop},
            ""};
    };
    // The average CPU line appears whenever CPU was measured, but the suggestion only under enough
    // load: expected at 25.0% and absent at 19.9%.
    Expected busy = drain("80.0%", "68.0%", "12.0%");
    busy.evidence.push_back("Average CPU while on battery: 25.0%");
    busy.suggestion = "Check the top processes by CPU; sustained load shortens battery runtime considerably.";
    Expected light = drain("80.0%", "68.0%", "12.0%");
    light.evidence.push_back("Average CPU while on battery: 19.9%");

    FrameHistory wasOnAc = framesOver(1200, battery(linear, kUnmeasured));
    // True for the last frame only, whose time is exactly kNow. The drop is still measured from
    // the oldest frame, which was on AC power, because only the current frame decides whether the
    // rule applies.
    for (SignalFrame& f : wasOnAc) f.onBattery = f.time == kNow;

    // The AC case falls by 1200 points on purpose: these are not real percentages, but they leave
    // the power source as the only reason to stay silent.
    checkRule(
        "power.drain",
        {
            {"12 points in twenty minutes under load", framesOver(1200, battery(linear, 25.0)), busy},
            {"light load: no suggestion", framesOver(1200, battery(linear, 19.9)), light},
            {"CPU never measured", framesOver(1200, battery(linear, kUnmeasured)), drain("80.0%", "68.0%", "12.0%")},
            {"on AC power it never fires", framesOver(1200, battery([](int age) { return 20.0 + age; }, 50.0, true)),
             std::nullopt},
            {"earlier frames on AC are not examined", wasOnAc, drain("80.0%", "68.0%", "12.0%")},
            {"oldest measured frame is the base",
             framesOver(900, battery(
                                 [](int age) {
                                     // The base is the 80 at age 600, the first measured frame.
                                     // The drop to 70 is exactly 10 points and just enough, and
                                     // the lower 60 in between plays no part.
                                     return age > 600 ? kUnmeasured : age == 600 ? 80.0 : age == 0 ? 70.0 : 60.0;
                                 },
                                 kUnmeasured)),
             drain("80.0%", "70.0%", "10.0%")},
            {"drop under 10 points",
             framesOver(600, battery([](int age) { return age == 0 ? 70.1 : 80.0; }, kUnmeasured)), std::nullopt},
            {"no battery reading now",
             framesOver(600, battery([](int age) { return age == 0 ? kUnmeasured : 90.0; }, kUnmeasured)),
             std::nullopt},
            {"one frame only", framesOver(0, battery([](int) { return 5.0; }, kUnmeasured)), std::nullopt},
        });
}

// The charts an insight's export holds are those of what its evidence reads.
TEST(InsightRulesTest, EachInsightNamesTheSeriesItsEvidenceReads) {
    const auto linear = [](int age) { return 68.0 + 12.0 * age / 1200.0; };
    // Holds only what is compared here: the id picks the insight and the series list is checked in
    // order. The two drain cases differ only in CPU data, and cpu.total is expected only where the
    // evidence quotes an average CPU load.
    const struct {
        const char* name;
        FrameHistory history;
        std::string id;
        std::vector<std::string> series;
    } cases[] = {
        {"sustained CPU", framesOver(300, cpuAt(95.0)), "cpu.sustained", {"cpu.total"}},
        {"a saturated disk", framesOver(300, diskBusy([](int) { return 95.0; })), "disk.busy",
         {"disk.read", "disk.write"}},
        {"network", framesOver(60, network([](int) { return 150.0; })), "network.high", {"net.rx", "net.tx"}},
        {"a drain under load", framesOver(1200, battery(linear, 25.0)), "power.drain", {"power.battery", "cpu.total"}},
        {"a drain with the CPU unmeasured", framesOver(1200, battery(linear, kUnmeasured)), "power.drain",
         {"power.battery"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Insight> fired = evaluateRules(InsightThresholds{}, c.history.back(), c.history, {}, kNow);
        // Searches by id because a history may raise more than one insight, and the other ones do
        // not matter here.
        const auto found =
            std::find_if(fired.begin(), fired.end(), [&c](const Insight& insight) { return insight.id == c.id; });
        // Has to stop the test, since the next line dereferences the iterator.
        ASSERT_NE(found, fired.end());
        EXPECT_EQ(found->series, c.series);
    }
}

// One frame is enough for the launch rule. The default of 45.5 is the figure the expected evidence
// prints for the top consumer.
FrameHistory topCpuNow(double cpuTotal, const std::string& topName, double topPercent = 45.5) {
    SignalFrame f;
    f.time = kNow;
    f.hasCpu = true;
    f.cpuTotal = cpuTotal;
    f.topCpuName = topName;
    f.topCpuPercent = topPercent;
    return {f};
}

ProcessSightings seen(std::initializer_list<std::pair<std::string, double>> keysAndSecondsAgo) {
    ProcessSightings sightings;
    for (const auto& [key, ago] : keysAndSecondsAgo) {
        // The name is what follows the first colon, so "42:app.exe" gives "app.exe". Without a
        // colon, find returns npos, npos + 1 wraps to 0 and the whole key becomes the name.
        const std::string name = key.substr(key.find(':') + 1);
        // The age goes into the first-seen time, while the last field is kNow for every entry, so
        // only the start differs between sightings. A repeated key overwrites the earlier entry.
        sightings[key] = ProcessSighting{name, secondsAgo(ago), kNow};
    }
    return sightings;
}

TEST(InsightRulesTest, ProcessLaunch) {
    const auto launch = [](const std::string& key, const std::string& name, const std::string& ago,
                           const std::string& cpu) {
        // The key is part of the id, so two processes with the same name give different insights.
        // The confidence is 0.7 instead of 1.0, in line with the summary, which calls the finding
        // a correlation.
        return Expected{"process.launch:" + key,
                        "process",
                        InsightSeverity::Info,
                        0.7,
                        "High CPU coincides with a recently started process",
                        "The process " + name + " started within the last two minutes and CPU is currently at " + cpu +
                            ". This is a correlation, not a proven cause.",
                        {name + " first seen " + ago + " s ago", "CPU utilization now: " + cpu,
                         "Top consumer now: " + name + " (45.5%)"},
                        ""};
    };
    // Both example.exe entries are 30 seconds old, so age cannot decide between them. The expected
    // key is 5000, which comes before 900 as text though not as a number. The newer other.exe is
    // ignored because it is not the top process.
    const auto twoExamples = seen({{"5000:example.exe", 30.0}, {"900:example.exe", 30.0}, {"77:other.exe", 1.0}});
    // The limits are inclusive: CPU at exactly 70% and a first sighting exactly 120 seconds ago
    // both fire. Seconds are cut and not rounded, so 30.9 reads as 30. An entry that is too old
    // does not end the search: 42:app.exe at 600 seconds is passed over and 50:app.exe is
    // reported.
    checkRule("process.launch:",
              {
                  {"two processes named example.exe: the first key wins", topCpuNow(85.0, "example.exe"),
                   launch("5000:example.exe", "example.exe", "30", "85.0%"), twoExamples},
                  {"exactly 70% CPU", topCpuNow(70.0, "example.exe"),
                   launch("5000:example.exe", "example.exe", "30", "70.0%"), twoExamples},
                  {"CPU under 70%", topCpuNow(69.9, "example.exe"), std::nullopt, twoExamples},
                  {"first seen exactly two minutes ago", topCpuNow(90.0, "app.exe"),
                   launch("42:app.exe", "app.exe", "120", "90.0%"), seen({{"42:app.exe", 120.0}})},
                  {"first seen a tick over two minutes ago", topCpuNow(90.0, "app.exe"), std::nullopt,
                   seen({{"42:app.exe", 120.0000001}})},
                  {"seconds are whole, fraction discarded", topCpuNow(90.0, "app.exe"),
                   launch("42:app.exe", "app.exe", "30", "90.0%"), seen({{"42:app.exe", 30.9}})},
                  {"an older identity of the name is skipped", topCpuNow(90.0, "app.exe"),
                   launch("50:app.exe", "app.exe", "10", "90.0%"), seen({{"42:app.exe", 600.0}, {"50:app.exe", 10.0}})},
                  {"names compare case-sensitively", topCpuNow(90.0, "Example.exe"), std::nullopt, twoExamples},
                  {"no top process", topCpuNow(90.0, ""), std::nullopt, twoExamples},
              });

    FrameHistory unmeasured = topCpuNow(90.0, "example.exe");
    // The load stays at 90, well over the limit, so only the cleared flag can stop the rule. No
    // other rule has data in this frame, hence the whole result is expected to be empty.
    unmeasured.back().hasCpu = false;
    const std::vector<Insight> fired =
        evaluateRules(InsightThresholds{}, unmeasured.back(), unmeasured, twoExamples, kNow);
    EXPECT_TRUE(fired.empty());
}

TEST(InsightRulesTest, RulesRunInCatalogueOrder) {
    // Twenty minutes cover the five-minute windows of the critical CPU and disk rules. Memory,
    // temperature and charge change only at age 0, which gives the rules that compare with an
    // older frame their difference: 100% growth, 30 C rise and 50 points drop.
    FrameHistory history = framesOver(1200, [](SignalFrame& f, int age) {
        f.hasCpu = true;
        f.cpuTotal = 99.0;
        f.hasMemory = true;
        f.memoryUsedBytes = age == 0 ? 8 * kGiB : 4 * kGiB;
        f.memoryPressure = 98.0;
        f.hasDiskBusy = true;
        f.diskBusyMax = 95.0;
        f.netRxTotal = 200.0 * static_cast<double>(kMiB);
        f.hasThermal = true;
        f.thermalMax = age == 0 ? 90.0 : 60.0;
        f.hasBattery = true;
        f.batteryPercent = age == 0 ? 40.0 : 90.0;
        f.onBattery = true;
        f.topCpuName = "app.exe";
        f.topCpuPercent = 80.0;
    });
    const std::vector<Insight> fired =
        evaluateRules(InsightThresholds{}, history.back(), history, seen({{"42:app.exe", 5.0}}), kNow);
    std::vector<std::string> ids;
    for (const Insight& insight : fired) ids.push_back(insight.id);
    // Compares the complete list, so a new rule that fires on this history, or a change in the
    // order of evaluation, has to be reflected here.
    EXPECT_EQ(ids, (std::vector<std::string>{"cpu.sustained", "cpu.critical", "memory.pressure", "memory.growth",
                                             "disk.busy", "network.high", "thermal.escalation", "power.drain",
                                             "process.launch:42:app.exe"}));
}

TEST(InsightTextTest, FormattersAndSeverityNames) {
    EXPECT_EQ(formatPercent(93.26), "93.3%");
    EXPECT_EQ(formatPercent(0.0), "0.0%");
    EXPECT_EQ(formatGiB(4 * kGiB), "4.00 GiB");
    EXPECT_EQ(formatGiB(3 * kGiB / 2), "1.50 GiB");
    EXPECT_EQ(formatGiB(0), "0.00 GiB");
    EXPECT_EQ(formatMiBps(150.0 * static_cast<double>(kMiB)), "150.0 MiB/s");
    EXPECT_EQ(formatOneDecimal(85.0), "85.0");
    EXPECT_EQ(formatOneDecimal(-3.0), "-3.0");
    // 1e300 has 301 digits before the point; the point, one decimal and the percent sign make 304
    // characters. A short fixed-size buffer in the formatter would fail here.
    EXPECT_EQ(formatPercent(1e300).size(), 304u);  // absurd magnitudes are not cut short
    EXPECT_EQ(windowMinutesText(60'000), "1");
    // The argument is in milliseconds and whole minutes are cut, not rounded: one millisecond
    // short of 30 minutes reads as 29.
    EXPECT_EQ(windowMinutesText(1'799'999), "29");
    EXPECT_EQ(windowSecondsText(60'000), "60");

    EXPECT_STREQ(severityName(InsightSeverity::Info), "Info");
    EXPECT_STREQ(severityName(InsightSeverity::Warning), "Warning");
    EXPECT_STREQ(severityName(InsightSeverity::Critical), "Critical");
    // A value outside the three severities gives a placeholder text instead of a null pointer or
    // an out-of-range read.
    EXPECT_STREQ(severityName(static_cast<InsightSeverity>(3)), "?");

    const Insight made = makeInsight("a.b", "cpu", InsightSeverity::Critical, 0.7, "T", "S");
    EXPECT_EQ(made.id, "a.b");
    EXPECT_EQ(made.category, "cpu");
    EXPECT_EQ(made.severity, InsightSeverity::Critical);
    EXPECT_EQ(made.confidence, 0.7);
    EXPECT_EQ(made.title, "T");
    EXPECT_EQ(made.summary, "S");
    // makeInsight leaves these for the caller to fill in; an empty suggestion is a normal result,
    // as several rules above show.
    EXPECT_TRUE(made.evidence.empty() && made.suggestion.empty());
    EXPECT_EQ(made.firstSeen + made.lastSeen, 0);
    EXPECT_EQ(Insight{}.confidence, 1.0);
}

}  // namespace
}  // namespace vtl
