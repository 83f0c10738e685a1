/*
 * Turns each system snapshot into a set of active insights and keeps that set between evaluations.
 * evaluate reduces the snapshot to a frame, adds it to the history, runs the rules over both and
 * hands what fired to mergeRaised, which carries first-seen times over and drops ids that did not
 * fire again. merge enters at that last step with a ready list. Readers get copies or shared
 * ownership under the same mutex, so a result stays usable after the lock is released.
 */
#include "analysis/InsightEngine.h"

#include <algorithm>
#include <set>
#include <utility>

#include "analysis/InsightRules.h"
#include "analysis/SignalFrame.h"

namespace vtl {

InsightEngine& InsightEngine::instance() {
    static InsightEngine engine;
    return engine;
}

InsightEngine::InsightEngine(const InsightThresholds& thresholds) : thresholds_(thresholds) {}

void InsightEngine::evaluate(const SystemSnapshot& snapshot, std::int64_t now) {
    const SignalFrame frame = buildSignalFrame(snapshot, now);
    std::vector<Insight> fired;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The frame goes in first because the rules expect the current one to be the newest in the
        // history.
        appendFrame(frameHistory_, frame, now);
        updateSightings(sightings_, snapshot.processes, now, monitorPid_);
        fired = evaluateRules(thresholds_, frame, frameHistory_, sightings_, now);
    }
    // Taken again for the merge so a reader waits for one of the two at most.
    mergeRaised(std::move(fired), now, &snapshot.processes);
}

void InsightEngine::merge(std::vector<Insight> insights, std::int64_t now) {
    mergeRaised(std::move(insights), now, nullptr);
}

void InsightEngine::mergeRaised(std::vector<Insight> insights, std::int64_t now,
                                const std::vector<ProcessInfo>* processes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied once, and only when an insight is new: most evaluations raise none.
    std::shared_ptr<const std::vector<ProcessInfo>> raised;
    const std::int64_t nowMs = now / kTicksPerMillisecond;
    std::set<std::string> seen;
    for (Insight& insight : insights) {
        seen.insert(insight.id);
        const auto existing = active_.find(insight.id);
        // An insight raised at 5000 ms and fired again at 10000 ms keeps firstSeen 5000 and gets
        // lastSeen 10000.
        insight.firstSeen = existing == active_.end() ? nowMs : existing->second.firstSeen;
        if (existing == active_.end() && processes) {
            if (!raised) raised = std::make_shared<const std::vector<ProcessInfo>>(*processes);
            raisedProcesses_.insert_or_assign(insight.id, raised);
        }
        insight.lastSeen = nowMs;
        // The key needs its own string, since the insight takes its id along when it is moved into
        // the map.
        std::string id = insight.id;
        active_.insert_or_assign(std::move(id), std::move(insight));
    }
    // An insight that misses one evaluation loses its entry, so its next firing counts as new.
    std::erase_if(active_, [&seen](const auto& entry) { return seen.count(entry.first) == 0; });
    std::erase_if(raisedProcesses_, [&seen](const auto& entry) { return seen.count(entry.first) == 0; });
}

std::shared_ptr<const std::vector<ProcessInfo>> InsightEngine::processesWhenRaised(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = raisedProcesses_.find(id);
    return found == raisedProcesses_.end() ? nullptr : found->second;
}

std::vector<Insight> InsightEngine::activeInsights() const {
    std::vector<Insight> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        copy.reserve(active_.size());
        for (const auto& entry : active_) copy.push_back(entry.second);
    }
    // The copy is in id order, which the stable sort keeps among equals.
    std::stable_sort(copy.begin(), copy.end(), [](const Insight& a, const Insight& b) {
        if (a.severity != b.severity) return a.severity > b.severity;
        return a.lastSeen > b.lastSeen;
    });
    return copy;
}

}  // namespace vtl
