#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "analysis/ProcessConnections.h"
#include "core/SystemSnapshot.h"

namespace vtl {

// How many sockets each process holds and the TCP it moved, as the
// Processes table shows and sorts them.
class ProcessSocketCounts {
public:
    ProcessSocketCounts() = default;
    explicit ProcessSocketCounts(const SystemSnapshot& snapshot);

    // -1 when not known: the socket list was not read, or the process's
    // sockets are hidden from this user.
    int countOf(std::uint32_t pid) const;
    // Received plus sent TCP bytes a second; -1 when not measured.
    double tcpRateOf(std::uint32_t pid) const;
    const ProcessTcpRates& tcpRatesOf(std::uint32_t pid) const;

private:
    ProcessTcpRates notMeasured_;  // for a pid the snapshot's traffic does not cover
    std::unordered_map<std::uint32_t, ProcessTcpRates> rates_;
    bool listed_ = false;
    std::unordered_map<std::uint32_t, int> counts_;
    std::vector<std::uint32_t> hidden_;  // ascending
};

}  // namespace vtl
