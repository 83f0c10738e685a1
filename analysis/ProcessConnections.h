#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ConnectionInfo.h"
#include "core/SystemSnapshot.h"

// The sockets of the snapshot seen from the processes that hold them.

namespace vtl {

using ConnectionsOfProcess = std::vector<const ConnectionInfo*>;

// The sockets of each owning process, in list order; sockets without a known
// owner are under none.
std::unordered_map<std::uint32_t, ConnectionsOfProcess> connectionsByPid(const std::vector<ConnectionInfo>& connections);

// "3 TCP (2 established, 1 listening), 1 UDP"; "no sockets" for none.
std::string connectionSummary(const ConnectionsOfProcess& connections);

// "3 sockets of other users' processes not attributed": the sockets held by
// processes this user may not look into; empty when there are none.
std::string unattributedNote(const std::vector<ConnectionInfo>& connections);

// Listening sockets first (by port), then the rest in list order.
ConnectionsOfProcess listeningFirst(ConnectionsOfProcess connections);

// One process's TCP rates: 0 for a process without TCP sockets,
// PermissionDenied for one whose sockets this user may not see, the
// traffic's own status where it was not measured.
struct ProcessTcpRates {
    MetricValue<std::uint64_t> receivedBytesPerSec;
    MetricValue<std::uint64_t> sentBytesPerSec;
};
ProcessTcpRates tcpRatesOf(const SystemSnapshot& snapshot, std::uint32_t pid);

}  // namespace vtl
