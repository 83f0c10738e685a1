#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/HistorySeries.h"

// In-memory history of the whole-machine metrics and a short log of notable
// events. The collector thread appends (one sample per metric and one entry
// per drained action event at each snapshot publication); the UI thread
// queries ranges for the sparklines and the history view on every frame.
// One mutex guards the retention, every series and the event log; each call
// holds it for its whole duration and takes no other lock, and results are
// copies, so a reader never sees a half-updated series.
//
// Callers pass system-clock ticks (100 ns since 1970-01-01T00:00:00Z); the
// store keeps and returns milliseconds since the same epoch.

namespace vtl {

inline constexpr std::size_t kEventLogCapacity = 500;

struct EventLogEntry {
    std::int64_t timeMs = 0;
    std::string category;
    std::string message;
};

class HistoryStore {
public:
    static HistoryStore& instance();

    // Tests build their own stores; the program uses instance().
    HistoryStore() = default;
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Clamped to 1..30. Hour buckets older than the new retention go at the
    // next append to their series, not at once.
    void setRetentionDays(int days);
    int retentionDays() const;

    void append(const std::string& key, std::int64_t ticks, double value);
    void appendEvent(std::int64_t ticks, std::string category, std::string message);

    // Oldest first, at most maxPoints (callers pass at least 1). Empty for an
    // unknown key, an empty window, or a window no resolution covers.
    std::vector<HistoryPoint> query(const std::string& key, std::int64_t fromTicks, std::int64_t toTicks,
                                    int maxPoints) const;
    // Entries with from <= timeMs <= to, oldest first.
    std::vector<EventLogEntry> queryEvents(std::int64_t fromTicks, std::int64_t toTicks) const;

    // A copy of one series as it stands, for inspection; empty for an unknown key.
    std::optional<HistorySeries> series(const std::string& key) const;

private:
    int retentionDays_ = 7;
    mutable std::mutex mutex_;
    std::map<std::string, HistorySeries, std::less<>> seriesByKey_;
    std::deque<EventLogEntry> events_;
};

}  // namespace vtl
