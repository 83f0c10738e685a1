// The window's part in alerts: it hands each raised alert to the desktop,
// shows the recent ones and the level on the Insights page, and opens the
// finding an alert names.

#include "analysis/AlertCentre.h"
#include "core/Logger.h"
#include "core/ShownText.h"
#include "ui/frame/Ui.h"
#include "ui/pages/insights/InsightsPage.h"

namespace vtl {
namespace {

constexpr std::int64_t kAlertPauseMs = 60 * 60 * 1000;
constexpr std::int64_t kTicksPerMs = 10'000;

}  // namespace

void Ui::ReadAlerts() {
    const AlertSettings settings = alerts->settings();
    shownAlerts_ = {settings.level, settings.pausedUntilMs, clocks.wallTicks() / kTicksPerMs, alerts->recent()};
}

void Ui::DeliverAlerts() {
    std::vector<AlertRecord> pending = alerts->takePending();
    if (pending.empty()) return;
    for (const AlertRecord& record : pending) {
        const std::string failure = platform.notify ? platform.notify(record.alert) : "nothing here shows alerts";
        alerts->setDelivery(record.sequence, failure.empty() ? AlertDelivery::Delivered : AlertDelivery::NotDelivered);
        // Said once per alert; the Insights page keeps it as "not delivered".
        if (!failure.empty()) {
            Logger::instance().log(LogLevel::INFO, "ui",
                                   "alert not delivered (" + shownText(failure) + "): " + record.alert.title);
        }
    }
    ReadAlerts();
    frameWanted_ = true;
}

void Ui::CycleAlertLevel() {
    AlertSettings settings = alerts->settings();
    settings.level = nextAlertLevel(settings.level);
    alerts->setSettings(settings);
    if (alertLevelChosen) alertLevelChosen(settings.level);
    ReadAlerts();
    frameWanted_ = true;
}

void Ui::PauseAlertsForAnHour() {
    alerts->pauseUntil(clocks.wallTicks() / kTicksPerMs + kAlertPauseMs);
    ReadAlerts();
    frameWanted_ = true;
}

void Ui::ShowInsight(const std::string& id) {
    CloseDetail();
    SwitchPage(Page::Insights);
    // The list as the window shows it now, which is what the offset is for.
    const float width = state.layout.content.width() - 20;
    state.scroll.scrollOffset = insightCardOffset(shownInsights_, id, width).value_or(0);
    frameWanted_ = true;
}

}  // namespace vtl
