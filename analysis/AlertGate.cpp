#include "analysis/AlertGate.h"

#include <set>

#include "core/ShownText.h"

namespace vtl {
namespace {

bool levelTakes(AlertLevel level, InsightSeverity severity) {
    switch (level) {
        case AlertLevel::Critical: return severity == InsightSeverity::Critical;
        case AlertLevel::Warning: return severity == InsightSeverity::Critical || severity == InsightSeverity::Warning;
        case AlertLevel::Off: break;
    }
    return false;
}

}  // namespace

bool AlertGate::mayRepeat(const Track& track, std::int64_t nowMs) const {
    return !track.alerted || (track.rearmed && nowMs - track.lastAlertMs >= kAlertRepeatGapMs);
}

bool AlertGate::withinCap(std::int64_t nowMs) {
    while (!recentAlertsMs_.empty() && nowMs - recentAlertsMs_.front() >= kAlertCapWindowMs) {
        recentAlertsMs_.pop_front();
    }
    return recentAlertsMs_.size() < kAlertCap;
}

// The times come from the wall clock (they are shown); set back by an hour,
// it would otherwise hold every alert back for that hour.
void AlertGate::followClockSetBack(std::int64_t nowMs) {
    const std::int64_t stepMs = lastNowMs_ - nowMs;
    lastNowMs_ = nowMs;
    if (stepMs <= 0) return;
    startMs_ -= stepMs;
    for (auto& [id, track] : tracks_) track.lastAlertMs -= stepMs;
    for (std::int64_t& alertMs : recentAlertsMs_) alertMs -= stepMs;
}

std::vector<Alert> AlertGate::evaluate(const std::vector<Insight>& active, const AlertSettings& settings,
                                       std::int64_t nowMs) {
    followClockSetBack(nowMs);
    std::vector<Alert> raised;
    const bool quiet = nowMs - startMs_ < settings.startQuietMs || nowMs < settings.pausedUntilMs;
    std::set<std::string> seen;
    for (const Insight& insight : active) {
        if (!levelTakes(settings.level, insight.severity)) continue;
        seen.insert(insight.id);
        Track& track = tracks_[insight.id];
        ++track.held;
        track.quiet = 0;
        if (quiet || track.held < settings.after || !mayRepeat(track, nowMs)) continue;
        track.alerted = true;
        track.rearmed = false;
        track.lastAlertMs = nowMs;
        if (!withinCap(nowMs)) {
            ++heldBack_;
            continue;
        }
        recentAlertsMs_.push_back(nowMs);
        std::string text = shownText(insight.summary);
        if (heldBack_ > 0) text += " (and " + std::to_string(heldBack_) + " more)";
        heldBack_ = 0;
        raised.push_back({insight.id, insight.category, insight.severity, shownText(insight.title), std::move(text),
                          nowMs});
    }
    // Everything not taken this time is quiet; once a finding has been quiet
    // long enough and its repeat gap has passed, its track says nothing a
    // fresh one would not, and goes.
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        Track& track = it->second;
        if (seen.count(it->first) == 0) {
            track.held = 0;
            if (++track.quiet >= settings.rearm) track.rearmed = true;
        }
        const bool spent = track.held == 0 && track.rearmed && (!track.alerted || nowMs - track.lastAlertMs >= kAlertRepeatGapMs);
        it = spent ? tracks_.erase(it) : std::next(it);
    }
    return raised;
}

}  // namespace vtl
