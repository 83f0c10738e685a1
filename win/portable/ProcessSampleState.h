#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MetricValue.h"
#include "core/TelemetryRecords.h"
#include "win/portable/GpuProcessAttribution.h"
#include "win/portable/ProcessSnapshot.h"

// The process provider's memory of the previous enumeration and the figures
// measured against it: CPU share of one processor, I/O bytes since then, GPU
// attribution. Used only by the enumerating (collector) thread.

namespace vtl::win {

// Session id -> "DOMAIN\user" (see sessionUserText).
using SessionUsers = std::unordered_map<std::uint32_t, std::string>;

// Counted UTF-16 image name -> UTF-8.
using ImageNameDecoder = std::string (*)(std::u16string_view);

class ProcessSampleState {
public:
    // One record per entry, in entry order (so records[i] belongs to
    // entries[i]), measured against the previous call, which this call then
    // replaces. `imagePath` is left empty for the caller to fill.
    std::vector<ProcessInfo> measure(const std::vector<ProcessSnapshotEntry>& entries, std::int64_t nowNs,
                                     const SessionUsers& sessionUsers, const GpuSumsByPid& gpuSums,
                                     ImageNameDecoder decodeName);

    bool hasPrevious() const { return hasPrevious_; }

private:
    struct PreviousReading {
        std::int64_t createTime = 0;
        std::uint64_t userTime = 0;
        std::uint64_t kernelTime = 0;
        std::uint64_t readTransferBytes = 0;
        std::uint64_t writeTransferBytes = 0;
    };

    bool hasPrevious_ = false;
    std::int64_t previousTimeNs_ = 0;
    std::unordered_map<std::uint32_t, PreviousReading> previousByPid_;
};

}  // namespace vtl::win
