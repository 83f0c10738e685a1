/*
 * Connects the collector's recorder and evaluator interfaces to the history store, the insight
 * engine and the alert centre. An evaluation runs the engine first, then merges the forced finding
 * if there is one, and only then shows the active set to the alert centre, so alerts are judged on
 * the merged result.
 */
#include "analysis/CollectorWiring.h"

#include <utility>

#include "analysis/AlertCentre.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "analysis/InsightTime.h"
#include "analysis/SnapshotHistory.h"
#include "core/ActionEventQueue.h"
#include "core/SnapshotSlot.h"

namespace vtl {

void HistoryRecorder::recordSnapshot(const SystemSnapshot& published) { recordSnapshotHistory(store_, published); }

void HistoryRecorder::recordProcessPass(std::int64_t wallTicks, const std::vector<ProcessInfo>& processes) {
    store_.appendProcesses(wallTicks, processes);
}

void HistoryRecorder::appendEvent(std::int64_t wallTicks, std::string category, std::string message) {
    store_.appendEvent(wallTicks, std::move(category), std::move(message));
}

void InsightEvaluator::evaluate(const SystemSnapshot& working, std::int64_t wallTicks) {
    engine_.evaluate(working, wallTicks);
    if (forced_ != ForcedInsight::None) {
        // evaluations_ is raised only after this, so the first evaluation counts as number 0, one
        // in which the flapping mode is active.
        engine_.merge(withForcedInsight(engine_.activeInsights(), forced_, evaluations_), wallTicks);
    }
    ++evaluations_;
    alerts_.observe(engine_.activeInsights(), wallTicks / kTicksPerMillisecond);
}

CollectorSinks processWideCollectorSinks(std::uint32_t monitorPid) {
    InsightEngine::instance().setMonitorPid(monitorPid);
    // Static because the returned sinks hold plain pointers to it and to insights below. Both are
    // built on the first call, and later calls hand out the same two objects.
    static HistoryRecorder history(HistoryStore::instance());
    const ForcedInsight forced = forcedInsightFromEnvironment();
    // A test that forces a finding wants its alert now, not after the
    // monitor's quiet first minutes.
    if (forced != ForcedInsight::None) AlertCentre::instance().setStartQuietMs(0);
    static InsightEvaluator insights(InsightEngine::instance(), AlertCentre::instance(), forced);
    return {&SnapshotSlot::instance(), &history, &ActionEventQueue::instance(), &insights};
}

}  // namespace vtl
