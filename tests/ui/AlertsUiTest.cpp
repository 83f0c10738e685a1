/*
 * Checks how alerts reach the Insights page, the desktop and the log, by driving a whole UI. A
 * test feeds insights to the alert centre at the fixture's own clock, and the next paint delivers
 * and draws what was raised. The same clock builds the expected history lines, so the two must not
 * be read at different times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/UiFixture.h"
#include "ui/pages/TextColumns.h"
#include "ui/pages/insights/InsightsPage.h"
#include "ui/text/Formatters.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

using testing::UiFixture;

// Turns wallTicks into the milliseconds the alert centre takes: a tick is 100 ns, so
// 17'000'000'000'000'000 ticks become 1'700'000'000'000 ms.
constexpr std::int64_t kTicksPerMs = 10'000;

Insight critical(const std::string& id, const std::string& summary) {
    return makeInsight(id, "cpu", InsightSeverity::Critical, 1.0, "title of " + id, summary);
}

// The Insights page of a window whose alert centre raises at the first
// evaluation and has no quiet start.
struct AlertsFixture : UiFixture {
    AlertsFixture() {
        snapshot = testing::snapshotNumbered(1);
        ui.state.navigation.page = Page::Insights;
        AlertSettings settings;
        settings.level = AlertLevel::Critical;
        settings.after = 1;
        alerts.setSettings(settings);
        alerts.setStartQuietMs(0);
        ui.alertLevelChosen = [this](AlertLevel level) { saved.push_back(level); };
    }

    // One observation is enough to raise an alert because the constructor set after to 1 and the
    // quiet start to 0.
    void raise(const Insight& insight) { alerts.observe({insight}, wallTicks / kTicksPerMs); }

    std::string historyLine(const std::string& text) const {
        return toUtf8(FormatClock(wallTicks / kTicksPerMs, true)) + "  [Critical] " + text;
    }

    std::vector<AlertLevel> saved;
};

TEST(AlertsUi, TheLevelButtonCyclesSavesAndTellsTheCentre) {
    AlertsFixture f;
    // Puts the default settings back, so that the cycle starts from off and its three clicks end
    // there again.
    f.alerts.setSettings({});
    const struct {
        AlertLevel level;
        const char* text;
    } steps[] = {{AlertLevel::Critical, "Alerts: critical"},
                 {AlertLevel::Warning, "Alerts: warnings and critical"},
                 {AlertLevel::Off, "Alerts: off"}};
    ASSERT_NE(f.paint().findText("Alerts: off"), nullptr);
    for (const auto& step : steps) {
        ASSERT_TRUE(f.ui.state.insights.alertChoice);
        // Copied out of the state, since the click and the paint below may replace the rectangle
        // it holds. It is read again on each turn, after the latest paint.
        const RectF button = *f.ui.state.insights.alertChoice;
        f.ui.Click(static_cast<int>(button.left + 20), static_cast<int>(button.top + 10));
        EXPECT_EQ(f.alerts.settings().level, step.level);
        EXPECT_EQ(f.saved.back(), step.level);
        const DrawCall* label = f.paint().findText(step.text);
        ASSERT_NE(label, nullptr) << step.text;
        // The longest label must fit as well: the text has to leave at least 8 of the button's
        // width free.
        EXPECT_LE(textWidthDips(label->text.size(), label->style), button.width() - 8) << step.text;
    }
    EXPECT_EQ(f.saved.size(), 3u);
}

TEST(AlertsUi, AnAlertIsHandedToTheDesktopOnceAndListedWithItsTime) {
    AlertsFixture f;
    std::vector<std::string> shown;
    f.ui.platform.notify = [&shown](const Alert& alert) {
        shown.push_back(alert.title + ": " + alert.text);
        // An empty string tells the UI that the alert was delivered; the next test returns a
        // reason instead, which marks it as refused.
        return std::string();
    };
    f.raise(critical("cpu.critical", "CPU is pinned"));
    const DrawList& frame = f.paint();
    EXPECT_EQ(shown, std::vector<std::string>{"title of cpu.critical: CPU is pinned"});
    EXPECT_NE(frame.findText(f.historyLine("CPU is pinned")), nullptr);
    // A second frame with nothing new raised must not hand the same alert over again.
    f.paint();
    EXPECT_EQ(shown.size(), 1u) << "each alert goes to the desktop once";
}

TEST(AlertsUi, AnUndeliveredAlertIsLoggedOnceAndStaysShownAsNotDelivered) {
    const struct {
        const char* name;
        bool withService;
        const char* reason;
    } cases[] = {{"the desktop refused it", true, "no notification server took it"},
                 {"no way to show alerts", false, "nothing here shows alerts"}};
    for (const auto& c : cases) {
        AlertsFixture f;
        // In the second case notify stays unset, and the UI has to supply the reason itself.
        if (c.withService) f.ui.platform.notify = [&c](const Alert&) { return std::string(c.reason); };
        test::LogCapture log;
        f.raise(critical("memory.pressure", "Memory is nearly full"));
        const DrawList& frame = f.paint();
        EXPECT_NE(frame.findText(f.historyLine("Memory is nearly full  (not delivered)")), nullptr) << c.name;
        f.paint();
        EXPECT_EQ(log.count(std::string("INFO ui: alert not delivered (") + c.reason +
                            "): title of memory.pressure"),
                  1u)
            << c.name;
        // The whole log holds one entry after two paints, so neither a repeat nor a differently
        // worded line slipped in.
        EXPECT_EQ(log.entries().size(), 1u) << c.name;
    }
}

TEST(AlertsUi, NoAlertsYetIsSaidAndThePauseIsShown) {
    AlertsFixture f;
    EXPECT_NE(f.paint().findText("none raised since the start"), nullptr);
    f.ui.PauseAlertsForAnHour();
    // The pause is counted from the fixture's clock: 60 * 60 * 1000 = 3'600'000 ms after now.
    const std::int64_t until = f.wallTicks / kTicksPerMs + 60 * 60 * 1000;
    EXPECT_EQ(f.alerts.settings().pausedUntilMs, until);
    EXPECT_NE(f.paint().findText("RECENT ALERTS - paused until " + toUtf8(FormatClock(until, false))), nullptr);
}

TEST(AlertsUi, OpeningAnAlertShowsItsCardAtTheTopOfTheList) {
    AlertsFixture f;
    f.ui.state.navigation.page = Page::Summary;
    f.insights.merge({makeInsight("cpu.sustained", "cpu", InsightSeverity::Warning, 1.0, "t1", "s1"),
                      makeInsight("disk.busy", "disk", InsightSeverity::Warning, 1.0, "t2", "s2"),
                      makeInsight("thermal.hot", "thermal", InsightSeverity::Warning, 1.0, "t3", "s3")},
                     f.wallTicks);
    f.paint();
    f.ui.ShowInsight("thermal.hot");
    EXPECT_EQ(f.ui.state.navigation.page, Page::Insights);
    // Two cards come before the third one, each 40 high with a gap of 8, so the list scrolls by 2
    // * 48 = 96.
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 2 * (40 + 8));
    // An insight that no longer exists still opens the page, but from its top and not at the
    // offset left by the call before.
    f.ui.ShowInsight("gone.by.now");
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

}  // namespace
}  // namespace vtl
