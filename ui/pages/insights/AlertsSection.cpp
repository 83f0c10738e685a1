/*
 * Turns the alert level and the alert records into text, and draws them as a button and as a list.
 * Small helpers choose the wording and the palette slot for each enum value, and the two draw
 * functions place the results. Nothing is kept between calls: the button's caller supplies its
 * rectangle, and the list reports its height so that the caller can count it in a scrolled page.
 */
#include "ui/pages/insights/AlertsSection.h"

#include "ui/draw/Graphics.h"
#include "ui/text/Formatters.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

constexpr float kLineHeight = 20;

// The two leading blanks belong to the suffix, so a delivered alert, which gets an empty string,
// leaves no trailing blanks on its line.
std::u16string deliverySuffix(AlertDelivery delivery) {
    switch (delivery) {
        case AlertDelivery::NotDelivered: return u"  (not delivered)";
        case AlertDelivery::Pending: return u"  (sending)";
        case AlertDelivery::Delivered: break;
    }
    return {};
}

PaletteSlot severitySlot(InsightSeverity severity) {
    switch (severity) {
        case InsightSeverity::Critical: return PaletteSlot::Critical;
        case InsightSeverity::Warning: return PaletteSlot::Warning;
        case InsightSeverity::Info: break;
    }
    return PaletteSlot::TextDim;
}

}  // namespace

std::u16string alertChoiceText(AlertLevel level) {
    switch (level) {
        case AlertLevel::Critical: return u"Alerts: critical";
        case AlertLevel::Warning: return u"Alerts: warnings and critical";
        case AlertLevel::Off: break;
    }
    return u"Alerts: off";
}

std::u16string alertHistoryLine(const AlertRecord& record) {
    const Alert& alert = record.alert;
    return FormatClock(alert.timeMs, true) + u"  [" + toUtf16(severityName(alert.severity)) + u"] " +
           toUtf16(alert.text) + deliverySuffix(record.delivery);
}

void DrawAlertChoice(IDrawSurface& surface, const RectF& rect, AlertLevel level) {
    surface.outlineRect(rect, PaletteSlot::Border, 1.0f);
    DrawLabel(surface, alertChoiceText(level), rect, 8, TextStyle::Body,
              level == AlertLevel::Off ? PaletteSlot::TextDim : PaletteSlot::Accent);
}

float DrawAlertHistory(IDrawSurface& surface, float left, float right, float top, const AlertsView& alerts) {
    std::u16string heading = u"RECENT ALERTS";
    // A pause that ends exactly at nowMs is already over and is not mentioned.
    if (alerts.pausedUntilMs > alerts.nowMs) heading += u" - paused until " + FormatClock(alerts.pausedUntilMs, false);
    surface.drawText(heading, {left, top, right, top + kLineHeight}, TextStyle::Body, PaletteSlot::TextDim);
    float y = top + kLineHeight;
    if (alerts.recent.empty()) {
        surface.drawText(u"none raised since the start", {left, y, right, y + kLineHeight}, TextStyle::Body,
                         PaletteSlot::TextDim);
        return 2 * kLineHeight;
    }
    for (const AlertRecord& record : alerts.recent) {
        surface.drawText(alertHistoryLine(record), {left, y, right, y + kLineHeight}, TextStyle::Body,
                         severitySlot(record.alert.severity));
        y += kLineHeight;
    }
    // Three alerts under the heading give 80: four lines of 20.
    return y - top;
}

}  // namespace vtl
