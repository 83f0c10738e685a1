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

ConnectionsOfProcess listeningFirst(ConnectionsOfProcess connections) {
    std::stable_sort(connections.begin(), connections.end(), [](const ConnectionInfo* a, const ConnectionInfo* b) {
        const bool aListens = isListening(*a), bListens = isListening(*b);
        if (aListens != bListens) return aListens;
        return aListens && a->local.port < b->local.port;
    });
    return connections;
}

}  // namespace vtl
