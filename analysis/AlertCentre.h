#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "analysis/AlertGate.h"
#include "core/AppConfig.h"

// Where alerts live between the collector, which raises them after each
// insight evaluation, and the window, which hands them to the desktop and
// shows the recent ones. One mutex guards everything; nothing is called
// under it.

namespace vtl {

enum class AlertDelivery : std::uint8_t { Pending, Delivered, NotDelivered };

struct AlertRecord {
    std::uint64_t sequence = 0;  // from 1, in the order raised
    Alert alert;
    AlertDelivery delivery = AlertDelivery::Pending;
};

inline constexpr std::size_t kAlertHistoryLength = 50;

// The user's level and counts from the settings file.
AlertSettings alertSettingsFor(const AppConfig& config);

class AlertCentre {
public:
    static AlertCentre& instance();

    AlertCentre() = default;
    AlertCentre(const AlertCentre&) = delete;
    AlertCentre& operator=(const AlertCentre&) = delete;

    AlertSettings settings() const;
    // The user's level and counts; the pause and the start's quiet time are
    // the centre's own and stay.
    void setSettings(const AlertSettings& settings);
    void setStartQuietMs(std::int64_t quietMs);
    // Silences alerts until then (milliseconds since 1970); findings that
    // hold past it speak then.
    void pauseUntil(std::int64_t untilMs);

    // After an evaluation, on the collector thread: the active set as the
    // engine now has it. The first call starts the quiet first minutes.
    void observe(const std::vector<Insight>& active, std::int64_t nowMs);

    // The alerts raised and not yet handed out, oldest first; each is handed
    // out once.
    std::vector<AlertRecord> takePending();
    void setDelivery(std::uint64_t sequence, AlertDelivery delivery);

    // The last alerts raised, newest first.
    std::vector<AlertRecord> recent() const;
    // Changes whenever an alert is raised or its delivery is known, so a
    // page can tell that the list it shows is out of date.
    std::uint64_t version() const;

private:
    mutable std::mutex mutex_;
    AlertSettings settings_;
    std::optional<AlertGate> gate_;
    std::deque<AlertRecord> history_;  // oldest first
    std::uint64_t nextSequence_ = 1;
    std::uint64_t handedOut_ = 0;  // the sequence of the last alert taken
    std::uint64_t version_ = 0;
};

}  // namespace vtl
