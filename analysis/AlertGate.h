#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "analysis/Insight.h"
#include "core/AlertLevel.h"

// Which findings become alerts, and when. An insight is news once it has
// held for a few evaluations; after an alert the same finding has to go
// quiet for a while, and some minutes have to pass, before it may alert
// again, so a rule that flaps around its threshold speaks once. The monitor's
// first minutes are quiet, and a burst of findings is capped, the surplus
// counted into the next alert.

namespace vtl {

struct AlertSettings {
    AlertLevel level = AlertLevel::Off;
    std::int32_t after = 3;   // consecutive evaluations an insight holds before it alerts
    std::int32_t rearm = 12;  // consecutive quiet evaluations before it may alert again
    // Nothing alerts this long after the start, nor before pausedUntilMs.
    std::int64_t startQuietMs = 2 * 60 * 1000;
    std::int64_t pausedUntilMs = 0;
};

inline constexpr std::int64_t kAlertRepeatGapMs = 10 * 60 * 1000;
inline constexpr std::int64_t kAlertCapWindowMs = 10 * 60 * 1000;
inline constexpr std::size_t kAlertCap = 3;

struct Alert {
    std::string insightId;
    std::string category;
    InsightSeverity severity = InsightSeverity::Info;
    std::string title;  // shown form
    // The insight's summary in its shown form, with " (and 2 more)" when
    // alerts were held back by the cap since the last one.
    std::string text;
    std::int64_t timeMs = 0;  // since 1970
};

class AlertGate {
public:
    explicit AlertGate(std::int64_t startMs) : startMs_(startMs), lastNowMs_(startMs) {}

    // One evaluation's active insights, in the engine's order; returns the
    // alerts it raises, in that order.
    std::vector<Alert> evaluate(const std::vector<Insight>& active, const AlertSettings& settings,
                                std::int64_t nowMs);

private:
    struct Track {
        std::int32_t held = 0;
        std::int32_t quiet = 0;
        bool rearmed = true;  // quiet long enough since its last alert (or never alerted)
        bool alerted = false;
        std::int64_t lastAlertMs = 0;
    };

    bool mayRepeat(const Track& track, std::int64_t nowMs) const;
    // True when the cap lets one more alert through now.
    bool withinCap(std::int64_t nowMs);
    // Moves every time kept back by as much as the clock was set back, so
    // that what was "ten minutes ago" stays so.
    void followClockSetBack(std::int64_t nowMs);

    std::int64_t startMs_;
    std::int64_t lastNowMs_;
    std::map<std::string, Track> tracks_;  // by insight id: the rule and its subject
    std::deque<std::int64_t> recentAlertsMs_;
    int heldBack_ = 0;
};

}  // namespace vtl
