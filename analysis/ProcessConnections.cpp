/*
 * Groups a snapshot's sockets by owning process and turns such a group, the whole list or a single
 * pid into summary text, a display order or TCP rates. The groups hold pointers into the caller's
 * connection vector, so they are valid only while that vector lives and is not reallocated.
 * Nothing is kept between calls.
 */
#include "analysis/ProcessConnections.h"

#include <algorithm>

#include "core/EndpointText.h"

namespace vtl {

std::unordered_map<std::uint32_t, ConnectionsOfProcess> connectionsByPid(const std::vector<ConnectionInfo>& connections) {
    std::unordered_map<std::uint32_t, ConnectionsOfProcess> byPid;
    for (const ConnectionInfo& socket : connections) {
        if (socket.pid.available()) byPid[socket.pid.value].push_back(&socket);
    }
    return byPid;
}

std::string connectionSummary(const ConnectionsOfProcess& connections) {
    std::size_t tcp = 0, established = 0, listening = 0, udp = 0;
    for (const ConnectionInfo* socket : connections) {
        if (socket->protocol == TransportProtocol::Udp) {
            ++udp;
            continue;
        }
        // Other TCP states count only in the total: one established and one closing socket give "2
        // TCP (1 established)".
        ++tcp;
        if (socket->state == TcpState::Established) ++established;
        if (socket->state == TcpState::Listen) ++listening;
    }
    if (tcp == 0 && udp == 0) return "no sockets";
    std::string text;
    if (tcp > 0) {
        text = std::to_string(tcp) + " TCP";
        std::string details;
        if (established > 0) details = std::to_string(established) + " established";
        if (listening > 0) details += (details.empty() ? "" : ", ") + std::to_string(listening) + " listening";
        if (!details.empty()) text += " (" + details + ")";
    }
    if (udp > 0) text += (text.empty() ? "" : ", ") + std::to_string(udp) + " UDP";
    return text;
}

ProcessTcpRates tcpRatesOf(const SystemSnapshot& snapshot, std::uint32_t pid) {
    const auto missing = [](MetricStatus why) {
        return ProcessTcpRates{MetricValue<std::uint64_t>::missing(why), MetricValue<std::uint64_t>::missing(why)};
    };
    const std::vector<std::uint32_t>& hidden = snapshot.connectionsHiddenPids;
    // Checked before the traffic lookup, where a hidden pid without an entry would pass for a
    // measured 0. The search needs the list in ascending order.
    if (std::binary_search(hidden.begin(), hidden.end(), pid)) return missing(MetricStatus::PermissionDenied);
    const TcpTrafficSample& traffic = snapshot.tcpTraffic;
    if (traffic.status != MetricStatus::Available) return missing(traffic.status);
    // Needs byPid ascending by pid. The result is the first entry not below pid, possibly another
    // process: with entries 4 and 12, pid 8 lands on 12, hence the comparison that follows.
    const auto found = std::lower_bound(traffic.byPid.begin(), traffic.byPid.end(), pid,
                                        [](const ProcessTcpTraffic& entry, std::uint32_t key) { return entry.pid < key; });
    if (found == traffic.byPid.end() || found->pid != pid) {
        return {MetricValue<std::uint64_t>::of(0), MetricValue<std::uint64_t>::of(0)};
    }
    return {MetricValue<std::uint64_t>::of(found->receivedBytesPerSec), MetricValue<std::uint64_t>::of(found->sentBytesPerSec)};
}

std::string unattributedNote(const std::vector<ConnectionInfo>& connections) {
    const auto hidden = std::count_if(connections.begin(), connections.end(), [](const ConnectionInfo& socket) {
        // A pid missing for any other reason is not counted.
        return socket.pid.status == MetricStatus::PermissionDenied;
    });
    if (hidden == 0) return {};
    return std::to_string(hidden) + (hidden == 1 ? " socket" : " sockets") + " of other users' processes not attributed";
}

ConnectionsOfProcess listeningFirst(ConnectionsOfProcess connections) {
    std::stable_sort(connections.begin(), connections.end(), [](const ConnectionInfo* a, const ConnectionInfo* b) {
        const bool aListens = isListening(*a), bListens = isListening(*b);
        if (aListens != bListens) return aListens;
        // Two sockets that do not listen compare as equal, so the stable sort leaves them in list
        // order.
        return aListens && a->local.port < b->local.port;
    });
    return connections;
}

}  // namespace vtl
