#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/SystemSnapshot.h"

// What the collector writes to besides the snapshot slot. The history store
// and the insight engine live a floor above; they are handed in through these
// interfaces so that the collector needs nothing from that floor.

namespace vtl {

class ActionEventQueue;
class SnapshotSlot;

// Keeps the whole-machine series of each published snapshot, the processes
// behind them and the event log.
class ISnapshotRecorder {
public:
    virtual ~ISnapshotRecorder() = default;
    virtual void recordSnapshot(const SystemSnapshot& published) = 0;
    // A process list read in this pass, published at wallTicks; a list
    // carried forward from an earlier pass is never handed in again.
    virtual void recordProcessPass(std::int64_t wallTicks, const std::vector<ProcessInfo>& processes) = 0;
    virtual void appendEvent(std::int64_t wallTicks, std::string category, std::string message) = 0;
};

// Judges the working snapshot of a pass; wallTicks is system-clock 100 ns
// ticks since 1970. Called on the collector thread only.
class ISnapshotEvaluator {
public:
    virtual ~ISnapshotEvaluator() = default;
    virtual void evaluate(const SystemSnapshot& working, std::int64_t wallTicks) = 0;
};

// Non-owning; every pointer must outlive the collector that uses it.
struct CollectorSinks {
    SnapshotSlot* slot;
    ISnapshotRecorder* history;
    ActionEventQueue* events;
    ISnapshotEvaluator* insights;
};

}  // namespace vtl
