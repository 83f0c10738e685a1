#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/ProcessNames.h"
#include "analysis/ProcessTally.h"
#include "analysis/ProcessTops.h"
#include "core/TelemetryRecords.h"

// The processes behind each minute and each hour of the history: for every
// closed one-minute bucket the three processes with the highest mean CPU and
// the three with the highest peak working set over that minute, and the same
// for every closed one-hour bucket. Closed buckets are kept as long as the
// metric series keep theirs (a day of minutes, the retention in hours, both
// relative to the newest pass). The open hour tallies every process seen in
// it, and the minute within it; nothing else is kept per process. A plain
// value with no lock; HistoryStore holds its mutex around every call.

namespace vtl {

// How much is held, for tests and the memory benchmark.
struct ProcessTopsExtent {
    std::size_t minutes = 0;  // closed minute buckets
    std::size_t hours = 0;    // closed hour buckets
    std::size_t names = 0;    // distinct names the closed buckets hold
    std::size_t tallied = 0;  // processes tallied in the open hour
};

class ProcessTopsHistory {
public:
    ProcessTopsHistory() = default;
    // The closed buckets point into the name table: never copied.
    ProcessTopsHistory(const ProcessTopsHistory&) = delete;
    ProcessTopsHistory& operator=(const ProcessTopsHistory&) = delete;

    // Folds one process pass at timeMs (milliseconds since 1970) into the
    // open minute and hour, closing either first when the pass falls in
    // another one (earlier as well as later), then trims the closed buckets.
    void recordPass(std::int64_t timeMs, std::span<const ProcessInfo> processes, int retentionDays);

    // The processes behind one point of a chart of the window fromMs..toMs:
    // the point starts at pointFromMs and stands for the time before
    // pointToMs. A window short enough for raw samples is explained by the
    // minute the point falls in, the open one included; a longer one by the
    // buckets in the point's time at the resolution its chart is drawn from.
    // A point that stands for several buckets gets each process's mean CPU
    // and highest peak over them. Nothing when no pass was recorded there.
    std::optional<ProcessTops> topsFor(std::int64_t fromMs, std::int64_t toMs, std::int64_t pointFromMs,
                                       std::int64_t pointToMs) const;

    ProcessTopsExtent extent() const;

private:
    // A closed bucket's tops in as few bytes as a month of them allows: the
    // names are shared, and the values are shown to a few digits only.
    struct StoredTop {
        const std::string* name = nullptr;
        std::uint32_t pid = 0;
        float value = 0.0f;
    };
    struct StoredBucket {
        std::int64_t startMs = 0;
        std::array<StoredTop, kProcessTopsPerBucket> cpu{};
        std::array<StoredTop, kProcessTopsPerBucket> memory{};
        std::uint8_t cpuCount = 0;
        std::uint8_t memoryCount = 0;
    };
    struct OpenBucket {
        std::int64_t startMs = 0;
        std::uint32_t passes = 0;
    };

    void closeMinute(std::int64_t cutoffMs);
    void closeHour(std::int64_t cutoffMs);
    void forgetHourProcessesOutOfReach();
    StoredBucket stored(std::int64_t startMs, const ProcessTops& tops);
    void trimFront(std::deque<StoredBucket>& buckets, std::int64_t cutoffMs);
    std::vector<ProcessTops> topsBetween(const std::deque<StoredBucket>& closed, const OpenBucket& open,
                                         ProcessFigures ProcessUsage::*figures, std::int64_t fromMs,
                                         std::int64_t toMs) const;

    ProcessNames names_;
    std::deque<StoredBucket> minutes_;  // closed, oldest first
    std::deque<StoredBucket> hours_;    // closed, oldest first
    OpenBucket minute_;
    OpenBucket hour_;
    // One entry per process for both open buckets: a pass looks each process
    // up once. An hour ends only where a minute ends too.
    ProcessTally tally_;
    bool started_ = false;
};

}  // namespace vtl
