/*
 * Gathers socket counts and TCP rates per pid from one snapshot in the constructor, so the lookups
 * made while sorting and drawing need no walk through the connections.
 */
#include "ui/pages/processes/ProcessSocketCounts.h"

#include <algorithm>

namespace vtl {

ProcessSocketCounts::ProcessSocketCounts(const SystemSnapshot& snapshot)
    : listed_(snapshot.connectionsStatus == MetricStatus::Available ||
              snapshot.connectionsStatus == MetricStatus::Stale),
      hidden_(snapshot.connectionsHiddenPids) {
    for (const ConnectionInfo& socket : snapshot.connections) {
        if (socket.pid.available()) ++counts_[socket.pid.value];
    }
    // The qualifier is needed: the member of the same name hides the free function.
    for (const ProcessInfo& process : snapshot.processes) rates_.emplace(process.pid, vtl::tcpRatesOf(snapshot, process.pid));
}

const ProcessTcpRates& ProcessSocketCounts::tcpRatesOf(std::uint32_t pid) const {
    const auto found = rates_.find(pid);
    return found == rates_.end() ? notMeasured_ : found->second;
}

double ProcessSocketCounts::tcpRateOf(std::uint32_t pid) const {
    const ProcessTcpRates& rates = tcpRatesOf(pid);
    if (!rates.receivedBytesPerSec.available()) return -1.0;
    // Each half is converted before adding, so the sum cannot wrap around in 64 bits.
    return static_cast<double>(rates.receivedBytesPerSec.value) + static_cast<double>(rates.sentBytesPerSec.value);
}

int ProcessSocketCounts::countOf(std::uint32_t pid) const {
    // Tested before the lookup, so unknown gives -1 and only a listed process without sockets
    // gives 0. The binary search relies on hidden_ being ascending.
    if (!listed_ || std::binary_search(hidden_.begin(), hidden_.end(), pid)) return -1;
    const auto found = counts_.find(pid);
    return found == counts_.end() ? 0 : found->second;
}

}  // namespace vtl
