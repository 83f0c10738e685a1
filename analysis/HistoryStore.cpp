/*
 * Converts ticks to milliseconds and runs each append and lookup on the shared history under one
 * mutex. A series comes into being with the first append to its key, and appends of samples and
 * process passes hand on the retention in force at that moment. Readers get copies, and chart
 * queries are thinned out only after the lock is released.
 */
#include "analysis/HistoryStore.h"

#include <algorithm>
#include <utility>

#include "analysis/Downsample.h"

namespace vtl {
namespace {

// One tick is 100 ns. The divisions by this drop the remainder, so 19999 ticks become 1 ms.
constexpr std::int64_t kTicksPerMilli = 10'000;

constexpr int kMinRetentionDays = 1;
constexpr int kMaxRetentionDays = 30;

}  // namespace

HistoryStore& HistoryStore::instance() {
    static HistoryStore store;
    return store;
}

void HistoryStore::setRetentionDays(int days) {
    std::lock_guard lock(mutex_);
    // Out-of-range values are pulled in rather than refused: 0 becomes 1 and 90 becomes 30.
    retentionDays_ = std::clamp(days, kMinRetentionDays, kMaxRetentionDays);
}

int HistoryStore::retentionDays() const {
    std::lock_guard lock(mutex_);
    return retentionDays_;
}

void HistoryStore::append(const std::string& key, std::int64_t ticks, double value) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing series alone and makes an empty one for a new key, so keys
    // need no registration.
    HistorySeries& target = seriesByKey_.try_emplace(key).first->second;
    recordSample(target, ticks / kTicksPerMilli, value, retentionDays_);
}

void HistoryStore::appendEvent(std::int64_t ticks, std::string category, std::string message) {
    std::lock_guard lock(mutex_);
    events_.push_back({ticks / kTicksPerMilli, std::move(category), std::move(message)});
    while (events_.size() > kEventLogCapacity) events_.pop_front();
}

void HistoryStore::appendProcesses(std::int64_t ticks, std::span<const ProcessInfo> processes) {
    std::lock_guard lock(mutex_);
    processTops_.recordPass(ticks / kTicksPerMilli, processes, retentionDays_);
}

std::vector<HistoryPoint> HistoryStore::query(const std::string& key, std::int64_t fromTicks, std::int64_t toTicks,
                                              int maxPoints) const {
    // Declared outside the locked block so that the points outlive the lock.
    std::vector<HistoryPoint> points;
    {
        std::lock_guard lock(mutex_);
        const auto found = seriesByKey_.find(key);
        if (found == seriesByKey_.end()) return {};
        points = pointsInWindow(found->second, fromTicks / kTicksPerMilli, toTicks / kTicksPerMilli);
    }
    // The copy is ours: the averaging needs no lock.
    return downsampleByGroupMean(std::move(points), maxPoints);
}

std::vector<EventLogEntry> HistoryStore::queryEvents(std::int64_t fromTicks, std::int64_t toTicks) const {
    const std::int64_t fromMs = fromTicks / kTicksPerMilli;
    const std::int64_t toMs = toTicks / kTicksPerMilli;
    std::vector<EventLogEntry> found;
    std::lock_guard lock(mutex_);
    // Each entry is checked, with no early stop: the log is in append order, which differs from
    // time order once the clock is set back.
    for (const EventLogEntry& entry : events_) {
        if (entry.timeMs >= fromMs && entry.timeMs <= toMs) found.push_back(entry);
    }
    return found;
}

std::optional<ProcessTops> HistoryStore::queryProcessTops(std::int64_t fromTicks, std::int64_t toTicks,
                                                          std::int64_t pointFromTicks,
                                                          std::int64_t pointToTicks) const {
    std::lock_guard lock(mutex_);
    return processTops_.topsFor(fromTicks / kTicksPerMilli, toTicks / kTicksPerMilli, pointFromTicks / kTicksPerMilli,
                                pointToTicks / kTicksPerMilli);
}

std::optional<HistorySeries> HistoryStore::series(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = seriesByKey_.find(key);
    if (found == seriesByKey_.end()) return std::nullopt;
    // Copies the ring and both rollups while the lock is held, so appends wait for it.
    return found->second;
}

ProcessTopsExtent HistoryStore::processTopsExtent() const {
    std::lock_guard lock(mutex_);
    return processTops_.extent();
}

}  // namespace vtl
