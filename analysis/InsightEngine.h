#pragma once

// The insights engine. The collector thread calls evaluate() every five
// seconds; the UI thread calls activeInsights() on every painted frame of the
// pages that show insights. One mutex guards the frame history, the process
// sightings and the active set; it is held for the history update plus the
// rules, again for the merge, and for the copy in activeInsights(), never
// with another lock and never around a callback or a log line. The
// thresholds never change and are read without it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/FrameHistory.h"
#include "analysis/Insight.h"
#include "analysis/InsightThresholds.h"
#include <atomic>
#include <cstdint>

#include "analysis/ProcessSightings.h"
#include "core/SystemSnapshot.h"

namespace vtl {

class InsightEngine {
public:
    // The process-wide engine, created on first use from either thread.
    static InsightEngine& instance();

    // A separate engine (tests, tools); starts empty like the process-wide one.
    explicit InsightEngine(const InsightThresholds& thresholds = InsightThresholds{});
    InsightEngine(const InsightEngine&) = delete;
    InsightEngine& operator=(const InsightEngine&) = delete;

    // One evaluation of a snapshot at `now`, system-clock 100 ns ticks since
    // 1970. Collector thread only.
    void evaluate(const SystemSnapshot& snapshot, std::int64_t now);

    // Makes exactly these insights the active set. An id that was already
    // active keeps its firstSeen; every active insight gets lastSeen = now in
    // milliseconds. Ids not in the list are dropped.
    void merge(std::vector<Insight> insights, std::int64_t now);

    // A copy of the active set: Critical first, then Warning, then Info; among
    // equal severities the latest lastSeen first, then id ascending.
    std::vector<Insight> activeInsights() const;
    // The processes of the snapshot in which the active insight `id` was
    // raised (its firstSeen); null when it is not active or was merged
    // without a snapshot.
    std::shared_ptr<const std::vector<ProcessInfo>> processesWhenRaised(const std::string& id) const;

    const InsightThresholds& thresholds() const { return thresholds_; }

    // The process of the monitor itself, which the launch rule leaves out.
    // Set before the collector starts.
    void setMonitorPid(std::uint32_t pid) { monitorPid_ = pid; }

private:
    // `processes`, when given, are kept for every insight that becomes active.
    void mergeRaised(std::vector<Insight> insights, std::int64_t now, const std::vector<ProcessInfo>* processes);

    const InsightThresholds thresholds_;
    mutable std::mutex mutex_;
    FrameHistory frameHistory_;
    std::map<std::string, Insight> active_;
    // Beside active_, for the same ids; shared by the insights of one evaluation.
    std::map<std::string, std::shared_ptr<const std::vector<ProcessInfo>>> raisedProcesses_;
    ProcessSightings sightings_;
    std::atomic<std::uint32_t> monitorPid_{0};
};

}  // namespace vtl
