/*
 * Answers repeated history questions from memory and asks the store only when no held answer has
 * exactly the same arguments. The three queries work alike, each on its own deque: a miss makes
 * room, fills the new slot and returns a reference into it. Such a reference ends with forget or
 * when later misses push its answer out.
 */
#include "ui/pages/performance/HistoryReads.h"

namespace vtl {

namespace {

// Drops the oldest answer by insertion; a hit does not renew one. Adding at the back and removing
// at the front of a deque leaves references to the other elements valid, which a vector would not.
template <typename Answer>
Answer& makeRoom(std::deque<Answer>& answers, std::size_t kept) {
    if (answers.size() >= kept) answers.pop_front();
    return answers.emplace_back();
}

}  // namespace

// The store is not compared, so one object must serve a single store between calls to forget.
const std::vector<HistoryPoint>& HistoryReads::query(const HistoryStore& store, const std::string& key,
                                                     std::int64_t fromTicks, std::int64_t toTicks, int maxPoints) {
    for (const PointsAnswer& answer : points_) {
        if (answer.key == key && answer.fromTicks == fromTicks && answer.toTicks == toTicks &&
            answer.maxPoints == maxPoints) {
            return answer.points;
        }
    }
    PointsAnswer& answer = makeRoom(points_, kept);
    answer = {key, fromTicks, toTicks, maxPoints, store.query(key, fromTicks, toTicks, maxPoints)};
    return answer.points;
}

const std::vector<EventLogEntry>& HistoryReads::queryEvents(const HistoryStore& store, std::int64_t fromTicks,
                                                            std::int64_t toTicks) {
    for (const EventsAnswer& answer : events_) {
        if (answer.fromTicks == fromTicks && answer.toTicks == toTicks) return answer.events;
    }
    EventsAnswer& answer = makeRoom(events_, kept);
    answer = {fromTicks, toTicks, store.queryEvents(fromTicks, toTicks)};
    return answer.events;
}

// An empty result is kept like any other, so a question without an answer is not put to the store
// again.
const std::optional<ProcessTops>& HistoryReads::queryProcessTops(const HistoryStore& store, std::int64_t fromTicks,
                                                                 std::int64_t toTicks, std::int64_t pointFromTicks,
                                                                 std::int64_t pointToTicks) {
    for (const ProcessTopsAnswer& answer : processTops_) {
        if (answer.fromTicks == fromTicks && answer.toTicks == toTicks && answer.pointFromTicks == pointFromTicks &&
            answer.pointToTicks == pointToTicks) {
            return answer.tops;
        }
    }
    ProcessTopsAnswer& answer = makeRoom(processTops_, kept);
    answer = {fromTicks, toTicks, pointFromTicks, pointToTicks,
              store.queryProcessTops(fromTicks, toTicks, pointFromTicks, pointToTicks)};
    return answer.tops;
}

}  // namespace vtl
