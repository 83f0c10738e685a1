/*
 * Passes the collector's snapshots, process passes and events on to the history store, and its
 * snapshots to the insight engine. Each adapter keeps only a reference, so its target has to
 * outlive it.
 */
#include "analysis/CollectorWiring.h"

#include <utility>

#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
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
}

// The adapters are function statics because the returned sinks are given their addresses. They are
// built on the first call only, while the pid is stored again on each call.
CollectorSinks processWideCollectorSinks(std::uint32_t monitorPid) {
    InsightEngine::instance().setMonitorPid(monitorPid);
    static HistoryRecorder history(HistoryStore::instance());
    static InsightEvaluator insights(InsightEngine::instance());
    return {&SnapshotSlot::instance(), &history, &ActionEventQueue::instance(), &insights};
}

}  // namespace vtl
