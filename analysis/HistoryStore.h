#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/HistorySeries.h"
#include "analysis/ProcessTopsHistory.h"
#include "core/TelemetryRecords.h"

// In-memory history of the whole-machine metrics, of the processes behind
// each minute and hour of it, and a short log of notable events. The
// collector thread appends (one sample per metric and one entry per drained
// action event at each snapshot publication, and each fresh process list);
// the UI thread queries ranges for the sparklines and the history view on
// every frame, and the processes behind the point the pointer is on. One
// mutex guards the retention, every series, the process tops and the event
// log; each call holds it for its whole duration and takes no other lock,
// and results are copies, so a reader never sees a half-updated series.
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
    // One process pass: every process listed at `ticks` with its CPU and
    // working set. Only what the process tops need is read.
    void appendProcesses(std::int64_t ticks, std::span<const ProcessInfo> processes);

    // Oldest first, at most maxPoints (callers pass at least 1). Empty for an
    // unknown key, an empty window, or a window no resolution covers.
    std::vector<HistoryPoint> query(const std::string& key, std::int64_t fromTicks, std::int64_t toTicks,
                                    int maxPoints) const;
    // Entries with from <= timeMs <= to, oldest first.
    std::vector<EventLogEntry> queryEvents(std::int64_t fromTicks, std::int64_t toTicks) const;

    // The processes behind one point of a chart of fromTicks..toTicks: the
    // point starts at pointFromTicks and stands for the time before
    // pointToTicks (ProcessTopsHistory::topsFor). Empty when no process pass
    // was recorded there.
    std::optional<ProcessTops> queryProcessTops(std::int64_t fromTicks, std::int64_t toTicks,
                                                std::int64_t pointFromTicks, std::int64_t pointToTicks) const;

    // A copy of one series as it stands, for inspection; empty for an unknown key.
    std::optional<HistorySeries> series(const std::string& key) const;
    ProcessTopsExtent processTopsExtent() const;

private:
    int retentionDays_ = 7;
    mutable std::mutex mutex_;
    std::map<std::string, HistorySeries, std::less<>> seriesByKey_;
    ProcessTopsHistory processTops_;
    std::deque<EventLogEntry> events_;
};

}  // namespace vtl
