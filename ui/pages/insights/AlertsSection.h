#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/AlertCentre.h"
#include "ui/draw/DrawSurface.h"

// The Insights page's part in alerts: the chosen level, a button that cycles
// it, and the recent alerts with their times and whether they reached the
// desktop.

namespace vtl {

// What the window read of the alert centre at its last display tick.
struct AlertsView {
    AlertLevel level = AlertLevel::Off;
    std::int64_t pausedUntilMs = 0;
    std::int64_t nowMs = 0;
    std::vector<AlertRecord> recent;  // newest first
};

inline constexpr float kAlertChoiceWidth = 250;

// "Alerts: off", "Alerts: critical", "Alerts: warnings and critical".
std::u16string alertChoiceText(AlertLevel level);

// "15:02:11  [Critical] CPU has been at 97 % for two minutes", and
// "  (not delivered)" or "  (sending)" until the desktop took it.
std::u16string alertHistoryLine(const AlertRecord& record);

// The level as a button in `rect`.
void DrawAlertChoice(IDrawSurface& surface, const RectF& rect, AlertLevel level);

// The recent alerts from `top`, between `left` and `right`: a heading (with
// the pause, while one lasts) and a line per alert. Returns the height drawn.
float DrawAlertHistory(IDrawSurface& surface, float left, float right, float top, const AlertsView& alerts);

}  // namespace vtl
