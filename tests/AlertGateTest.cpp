/*
 * Checks when AlertGate lets an insight through as an alert, using short scripts in place of real
 * findings. activeAt turns one script step into insights, and alertsOf feeds the steps to a single
 * gate at computed times and notes which step raised what. Time is passed in as a number, so no
 * test waits or reads a clock. Tests that need a clock step or the alert's full text call the gate
 * directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/AlertGate.h"

namespace vtl {
namespace {

constexpr std::int64_t kStartMs = 1'700'000'000'000;
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

// One evaluation per '|'; in each, the active insights as "id!" (Critical),
// "id~" (Warning) or "id." (Info); "-" for none.
std::vector<Insight> activeAt(const std::string& evaluation) {
    std::vector<Insight> active;
    std::istringstream words(evaluation);
    std::string word;
    while (words >> word) {
        // Without this skip the dash would be taken for an Info insight with an empty id.
        if (word == "-") continue;
        const char mark = word.back();
        const InsightSeverity severity = mark == '!'   ? InsightSeverity::Critical
                                         : mark == '~' ? InsightSeverity::Warning
                                                       : InsightSeverity::Info;
        // Only the last character is the mark, so "p:1!" gives the id "p:1" with its colon kept.
        const std::string id = word.substr(0, word.size() - 1);
        active.push_back(makeInsight(id, "cpu", severity, 1.0, id + " title", id + " summary"));
    }
    return active;
}

struct Timeline {
    std::int64_t firstMs;  // after the start
    std::int64_t stepMs;
};

// "index:id" for every alert raised, in order.
std::vector<std::string> alertsOf(const std::string& script, const AlertSettings& settings, Timeline timeline,
                                  std::vector<Alert>* raised = nullptr) {
    // One gate serves the whole script, since its memory of earlier evaluations is what the tests
    // are about.
    AlertGate gate(kStartMs);
    std::vector<std::string> said;
    std::istringstream evaluations(script);
    std::string evaluation;
    // std::getline yields no extra piece after a trailing '|', so "a!|a!|" is two evaluations.
    for (int index = 0; std::getline(evaluations, evaluation, '|'); ++index) {
        // With kEveryMinute, index 2 falls 2 + 2 = 4 minutes after the start.
        const std::int64_t now = kStartMs + timeline.firstMs + index * timeline.stepMs;
        for (Alert& alert : gate.evaluate(activeAt(evaluation), settings, now)) {
            // The id is read before the alert is moved into `raised` on the next line.
            said.push_back(std::to_string(index) + ":" + alert.insightId);
            if (raised) raised->push_back(std::move(alert));
        }
    }
    return said;
}

AlertSettings level(AlertLevel chosen) {
    // Everything but the level keeps its default, so the counts of 3 and 12 evaluations in the
    // table rest on defaults.
    AlertSettings settings;
    settings.level = chosen;
    return settings;
}

constexpr Timeline kAfterStart{2 * kMinute, 5 * kSecond};  // evaluations every 5 s, past the start's quiet
constexpr Timeline kEveryMinute{2 * kMinute, kMinute};

struct Case {
    const char* name;
    const char* script;
    AlertSettings settings;
    Timeline timeline;
    std::vector<std::string> expected;
};

// Each row gets a new gate through alertsOf, so rows do not affect each other. In the row that
// re-arms, the first alert is at index 2, the quiet runs from 3 to 14, and the finding has to hold
// again at 15, 16 and 17. In the row with two subjects, p:2 is missing at index 2, so its count
// starts over and one more sighting at index 3 is not enough.
TEST(AlertGateTest, HysteresisTable) {
    const AlertSettings critical = level(AlertLevel::Critical);
    const Case cases[] = {
        {"held three evaluations alerts once, at the third", "a!|a!|a!|a!|a!|a!", critical, kAfterStart, {"2:a"}},
        {"flapping every evaluation never holds", "a!|-|a!|-|a!|-|a!|-|a!", critical, kAfterStart, {}},
        {"held, then flapping, alerts once", "a!|a!|a!|-|a!|-|a!|-|a!|a!|a!|a!|a!", critical, kAfterStart, {"2:a"}},
        // Twelve quiet minutes: both the quiet evaluations and the ten minutes.
        {"re-armed after 12 quiet evaluations and 10 minutes",
         "a!|a!|a!|-|-|-|-|-|-|-|-|-|-|-|-|a!|a!|a!", critical, kEveryMinute, {"2:a", "17:a"}},
        {"11 quiet evaluations do not re-arm, however long",
         "a!|a!|a!|-|-|-|-|-|-|-|-|-|-|-|a!|a!|a!", critical, kEveryMinute, {"2:a"}},
        // Twelve quiet evaluations of 5 s are only a minute.
        {"quiet enough but within 10 minutes of the last alert",
         "a!|a!|a!|-|-|-|-|-|-|-|-|-|-|-|-|a!|a!|a!|a!", critical, kAfterStart, {"2:a"}},
        {"two subjects of one rule are apart", "p:1! p:2!|p:1! p:2!|p:1!|p:1! p:2!", critical, kAfterStart,
         {"2:p:1"}},
        {"warnings pass only at the warning level", "w~ c!|w~ c!|w~ c!", critical, kAfterStart, {"2:c"}},
        {"warning level takes warning and critical", "w~ c! i.|w~ c! i.|w~ c! i.", level(AlertLevel::Warning),
         kAfterStart, {"2:w", "2:c"}},
        {"off takes nothing", "c!|c!|c!|c!", level(AlertLevel::Off), kAfterStart, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alertsOf(c.script, c.settings, c.timeline), c.expected) << c.name;
    }
}

TEST(AlertGateTest, NothingAlertsInTheFirstTwoMinutesButAHeldFindingSpeaksAfter) {
    std::string held;
    // Thirty evaluations cover 0 to 145 s. The finding has been held for three by index 2, at 10
    // s, yet it is expected at 24 x 5 = 120 s, so the start's quiet delays an alert and does not
    // lose it.
    for (int i = 0; i < 30; ++i) held += "a!|";
    // Evaluations from the start every 5 s: the 24th is at 120 s.
    EXPECT_EQ(alertsOf(held, level(AlertLevel::Critical), {0, 5 * kSecond}), std::vector<std::string>{"24:a"});
}

TEST(AlertGateTest, PausedAlertsSayNothingUntilThePauseEnds) {
    AlertSettings settings = level(AlertLevel::Critical);
    // Index 4 is at 2 + 4 = 6 minutes, exactly the end of the pause, so the end itself no longer
    // counts as paused. The hold was already complete at index 2.
    settings.pausedUntilMs = kStartMs + 6 * kMinute;  // the fifth evaluation
    EXPECT_EQ(alertsOf("a!|a!|a!|a!|a!|a!", settings, kEveryMinute), std::vector<std::string>{"4:a"});
}

TEST(AlertGateTest, AtMostThreeInTenMinutesAndTheNextSaysHowManyWereHeldBack) {
    // Five findings at once; a sixth ten minutes after the first three.
    std::string script;
    // All five are held at index 2, 4 minutes after the start; a, b and c use up the cap, while d
    // and e are held back.
    for (int i = 0; i < 3; ++i) script += "a! b! c! d! e!|";
    // Seven quiet evaluations, 3 to 9, put f at 10 to 12. Index 12 is at 14 minutes, exactly ten
    // after the first alerts, and its text counts d and e.
    for (int i = 3; i < 10; ++i) script += "-|";
    script += "f!|f!|f!";
    std::vector<Alert> raised;
    EXPECT_EQ(alertsOf(script, level(AlertLevel::Critical), kEveryMinute, &raised),
              (std::vector<std::string>{"2:a", "2:b", "2:c", "12:f"}));
    // An ASSERT, because raised[3] below would read past the end of a shorter vector.
    ASSERT_EQ(raised.size(), 4u);
    EXPECT_EQ(raised[0].text, "a summary");
    EXPECT_EQ(raised[3].text, "f summary (and 2 more)");
}

// The wall clock set back an hour after three alerts: ten minutes later by
// the new clock the cap lets the next through, as it would have without the
// step.
TEST(AlertGateTest, AClockSetBackHoldsNothingBackForLonger) {
    AlertGate gate(kStartMs);
    const AlertSettings settings = level(AlertLevel::Critical);
    std::int64_t now = kStartMs + 2 * kMinute;
    std::size_t raised = 0;
    for (int i = 0; i < 3; ++i, now += kMinute) raised += gate.evaluate(activeAt("a! b! c!"), settings, now).size();
    ASSERT_EQ(raised, 3u);
    // The last evaluation was at 4 minutes and `now` is at 5, so this gives 55 minutes before the
    // gate's start. The quiet at start-up must not apply again to such times either.
    now -= 60 * kMinute;
    for (int i = 0; i < 10; ++i, now += kMinute) gate.evaluate(activeAt("-"), settings, now);
    std::vector<Alert> later;
    // d is evaluated 45, 44 and 43 minutes before the start, and only the third completes the
    // hold. That is 12 minutes after the first evaluation on the new clock.
    for (int i = 0; i < 3; ++i, now += kMinute) {
        for (Alert& alert : gate.evaluate(activeAt("d!"), settings, now)) later.push_back(std::move(alert));
    }
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].insightId, "d");
}

TEST(AlertGateTest, AlertTextsAreShownForms) {
    AlertGate gate(kStartMs);
    Insight insight = makeInsight("process.launch:7:evil", "process", InsightSeverity::Critical, 1.0,
                                  "evil\x1b[2J started", "evil\nfake line started");
    std::vector<Alert> raised;
    for (int i = 0; i < 3; ++i) {
        // Starts at 3 minutes to be past the quiet at start-up. Each pass overwrites `raised`, so
        // what remains is the result of the third evaluation, 10 s later.
        raised = gate.evaluate({insight}, level(AlertLevel::Critical), kStartMs + 3 * kMinute + i * 5 * kSecond);
    }
    ASSERT_EQ(raised.size(), 1u);
    // The doubled backslashes stand for visible characters: the line break and the escape byte
    // must arrive as text, not as control characters.
    EXPECT_EQ(raised[0].text, "evil\\nfake line started");
    EXPECT_EQ(raised[0].title, "evil\\x1b[2J started");
    EXPECT_EQ(raised[0].severity, InsightSeverity::Critical);
    EXPECT_EQ(raised[0].timeMs, kStartMs + 3 * kMinute + 10 * kSecond);
}

TEST(AlertGateTest, LevelNamesRoundTripAndCycle) {
    for (AlertLevel chosen : {AlertLevel::Off, AlertLevel::Critical, AlertLevel::Warning}) {
        EXPECT_EQ(alertLevelFromName(alertLevelName(chosen)), chosen);
    }
    // An unknown name turns alerts off instead of picking a level nobody chose.
    EXPECT_EQ(alertLevelFromName("loud"), AlertLevel::Off);
    EXPECT_EQ(nextAlertLevel(AlertLevel::Off), AlertLevel::Critical);
    EXPECT_EQ(nextAlertLevel(AlertLevel::Critical), AlertLevel::Warning);
    EXPECT_EQ(nextAlertLevel(AlertLevel::Warning), AlertLevel::Off);
}

}  // namespace
}  // namespace vtl
