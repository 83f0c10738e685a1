#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CollectorSinks.h"

// Hands the collector the history store and the insight engine through the
// interfaces it knows.

namespace vtl {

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

class InsightEvaluator final : public ISnapshotEvaluator {
public:
    explicit InsightEvaluator(InsightEngine& engine) : engine_(engine) {}
    void evaluate(const SystemSnapshot& working, std::int64_t wallTicks) override;

private:
    InsightEngine& engine_;
};

// The instance() of the slot, the history store, the event queue and the
// insight engine, which is told the monitor's own process, `monitorPid`.
CollectorSinks processWideCollectorSinks(std::uint32_t monitorPid);

}  // namespace vtl
