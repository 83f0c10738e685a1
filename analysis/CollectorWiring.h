#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ForcedInsight.h"
#include "core/CollectorSinks.h"

// Hands the collector the history store and the insight engine through the
// interfaces it knows.

namespace vtl {

class AlertCentre;
class HistoryStore;
class InsightEngine;

class HistoryRecorder final : public ISnapshotRecorder {
public:
    explicit HistoryRecorder(HistoryStore& store) : store_(store) {}
    void recordSnapshot(const SystemSnapshot& published) override;
    void recordProcessPass(std::int64_t wallTicks, const std::vector<ProcessInfo>& processes) override;
    void appendEvent(std::int64_t wallTicks, std::string category, std::string message) override;

private:
    HistoryStore& store_;
};

// Evaluates the insights, then tells the alert centre what is active.
class InsightEvaluator final : public ISnapshotEvaluator {
public:
    InsightEvaluator(InsightEngine& engine, AlertCentre& alerts, ForcedInsight forced = ForcedInsight::None)
        : engine_(engine), alerts_(alerts), forced_(forced) {}
    void evaluate(const SystemSnapshot& working, std::int64_t wallTicks) override;

private:
    InsightEngine& engine_;
    AlertCentre& alerts_;
    const ForcedInsight forced_;
    std::uint64_t evaluations_ = 0;
};

// The instance() of the slot, the history store, the event queue, the
// insight engine, which is told the monitor's own process, `monitorPid`, and
// the alert centre.
CollectorSinks processWideCollectorSinks(std::uint32_t monitorPid);

}  // namespace vtl
