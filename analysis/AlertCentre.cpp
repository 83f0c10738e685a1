/*
 * Holds the raised alerts in one bounded list shared by the side that raises them and the side
 * that shows them. observe passes the active findings through the gate and appends what comes back
 * under rising sequence numbers. takePending copies out the records above the last number handed
 * out, and setDelivery later finds a record by that number to note its outcome. The methods that
 * touch this state take the mutex and return values, so no caller keeps a reference into the list.
 */
#include "analysis/AlertCentre.h"

namespace vtl {

AlertSettings alertSettingsFor(const AppConfig& config) {
    AlertSettings settings;
    settings.level = config.alerts;
    settings.after = config.alertAfter;
    settings.rearm = config.alertRearm;
    return settings;
}

AlertCentre& AlertCentre::instance() {
    static AlertCentre centre;
    return centre;
}

AlertSettings AlertCentre::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

// Copied field by field: assigning the whole struct would also overwrite startQuietMs and
// pausedUntilMs with whatever the caller's copy holds.
void AlertCentre::setSettings(const AlertSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_.level = settings.level;
    settings_.after = settings.after;
    settings_.rearm = settings.rearm;
}

void AlertCentre::setStartQuietMs(std::int64_t quietMs) {
    std::lock_guard lock(mutex_);
    settings_.startQuietMs = quietMs;
}

void AlertCentre::pauseUntil(std::int64_t untilMs) {
    std::lock_guard lock(mutex_);
    settings_.pausedUntilMs = untilMs;
}

void AlertCentre::observe(const std::vector<Insight>& active, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (!gate_) gate_.emplace(nowMs);
    for (Alert& alert : gate_->evaluate(active, settings_, nowMs)) {
        history_.push_back({nextSequence_++, std::move(alert), AlertDelivery::Pending});
        if (history_.size() > kAlertHistoryLength) history_.pop_front();
        ++version_;
    }
}

std::vector<AlertRecord> AlertCentre::takePending() {
    std::lock_guard lock(mutex_);
    std::vector<AlertRecord> pending;
    for (const AlertRecord& record : history_) {
        if (record.sequence > handedOut_) pending.push_back(record);
    }
    // Sequences rise towards the back, so the last one covers every record just looked at; an
    // empty history leaves the mark alone.
    if (!history_.empty()) handedOut_ = history_.back().sequence;
    return pending;
}

void AlertCentre::setDelivery(std::uint64_t sequence, AlertDelivery delivery) {
    std::lock_guard lock(mutex_);
    for (AlertRecord& record : history_) {
        if (record.sequence == sequence) {
            record.delivery = delivery;
            ++version_;
        }
    }
}

std::vector<AlertRecord> AlertCentre::recent() const {
    std::lock_guard lock(mutex_);
    return {history_.rbegin(), history_.rend()};
}

std::uint64_t AlertCentre::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

}  // namespace vtl
