#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "analysis/HistoryStore.h"

namespace vtl {

// The history store's answers for the frames between two snapshots. The
// store takes new samples only when a snapshot is published, so a question
// asked again before the next one is answered from here instead of copying
// the series out of the store under its lock at every frame. UI thread only.
class HistoryReads {
public:
    // A new snapshot: the store may have new samples.
    void forget() {
        points_.clear();
        events_.clear();
        processTops_.clear();
    }

    const std::vector<HistoryPoint>& query(const HistoryStore& store, const std::string& key, std::int64_t fromTicks,
                                           std::int64_t toTicks, int maxPoints);
    const std::vector<EventLogEntry>& queryEvents(const HistoryStore& store, std::int64_t fromTicks,
                                                  std::int64_t toTicks);
    const std::optional<ProcessTops>& queryProcessTops(const HistoryStore& store, std::int64_t fromTicks,
                                                       std::int64_t toTicks, std::int64_t pointFromTicks,
                                                       std::int64_t pointToTicks);

private:
    struct PointsAnswer {
        std::string key;
        std::int64_t fromTicks;
        std::int64_t toTicks;
        int maxPoints;
        std::vector<HistoryPoint> points;
    };
    struct EventsAnswer {
        std::int64_t fromTicks;
        std::int64_t toTicks;
        std::vector<EventLogEntry> events;
    };
    struct ProcessTopsAnswer {
        std::int64_t fromTicks;
        std::int64_t toTicks;
        std::int64_t pointFromTicks;
        std::int64_t pointToTicks;
        std::optional<ProcessTops> tops;
    };

    // A drag asks about a new window at every frame; only the latest few
    // answers are worth keeping. A frame asks fewer questions than this, so
    // the answers it holds stay in place until it ends.
    static constexpr std::size_t kept = 8;

    std::deque<PointsAnswer> points_;
    std::deque<EventsAnswer> events_;
    std::deque<ProcessTopsAnswer> processTops_;
};

}  // namespace vtl
