/*
 * Turns socket records into display text. formatAddress picks the dotted or the hexadecimal form,
 * formatEndpoint adds the port, and connectionLine joins endpoints and state into one line. The
 * functions work on their arguments alone and keep no state between calls.
 */
#include "core/EndpointText.h"

#include <algorithm>
#include <cstdio>

namespace vtl {
namespace {

// Ten zero bytes, then ff ff; the IPv4 address is in the last four bytes.
bool isIpv4Mapped(const std::array<std::uint8_t, 16>& bytes) {
    return std::all_of(bytes.begin(), bytes.begin() + 10, [](std::uint8_t b) { return b == 0; }) &&
           bytes[10] == 0xff && bytes[11] == 0xff;
}

std::string dotted(const std::uint8_t* four) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", four[0], four[1], four[2], four[3]);
    return text;
}

std::string ipv6Text(const std::array<std::uint8_t, 16>& bytes) {
    std::uint16_t groups[8];
    // Joins two network-order bytes, the high one first: 0x20 and 0x01 become 0x2001.
    for (int i = 0; i < 8; ++i) groups[i] = static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    // The first of the longest runs of zero groups, when it is two or longer.
    int bestStart = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && groups[end] == 0) ++end;
        // Strictly longer, so the first of equal runs wins and, as bestLength starts at 1, a lone
        // zero group stays "0": 2001:db8:0:0:1:0:0:1 becomes 2001:db8::1:0:0:1.
        if (end - i > bestLength) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end;
    }
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == bestStart) {
            text += "::";
            // The loop's own ++i adds the last step: for a run of 2 starting at 2, i goes to 3
            // here and then to 4.
            i += bestLength - 1;
            continue;
        }
        // No colon at the start or right after "::"; an address of zeros alone gives just "::".
        if (!text.empty() && text.back() != ':') text += ':';
        char group[8];
        std::snprintf(group, sizeof group, "%x", groups[i]);
        text += group;
    }
    return text;
}

}  // namespace

std::string formatAddress(const SocketEndpoint& endpoint) {
    if (!endpoint.ipv6) return dotted(endpoint.address.data());
    if (isIpv4Mapped(endpoint.address)) return dotted(endpoint.address.data() + 12);
    return ipv6Text(endpoint.address);
}

std::string formatEndpoint(const SocketEndpoint& endpoint) {
    const std::string address = formatAddress(endpoint);
    const std::string port = std::to_string(endpoint.port);
    // Brackets keep the colons of the address apart from the one before the port; a mapped address
    // prints dotted and needs none.
    const bool bracketed = endpoint.ipv6 && !isIpv4Mapped(endpoint.address);
    return bracketed ? "[" + address + "]:" + port : address + ":" + port;
}

const char* protocolName(TransportProtocol protocol) { return protocol == TransportProtocol::Udp ? "UDP" : "TCP"; }

const char* tcpStateName(TcpState state) {
    switch (state) {
        case TcpState::None: return "none";
        case TcpState::Listen: return "listening";
        case TcpState::SynSent: return "syn_sent";
        case TcpState::SynReceived: return "syn_received";
        case TcpState::Established: return "established";
        case TcpState::FinWait1: return "fin_wait1";
        case TcpState::FinWait2: return "fin_wait2";
        case TcpState::CloseWait: return "close_wait";
        case TcpState::Closing: return "closing";
        case TcpState::LastAck: return "last_ack";
        case TcpState::TimeWait: return "time_wait";
        case TcpState::Closed: return "closed";
        case TcpState::DeleteTcb: return "delete_tcb";
    }
    return "none";
}

bool isListening(const ConnectionInfo& connection) {
    if (connection.protocol == TransportProtocol::Tcp) return connection.state == TcpState::Listen;
    // UDP has no listening state, so a zero remote port stands for having no peer.
    return connection.remote.port == 0;
}

std::string connectionLine(const ConnectionInfo& connection) {
    if (connection.protocol == TransportProtocol::Udp) {
        std::string line = "UDP " + formatEndpoint(connection.local);
        if (connection.remote.port != 0) line += " -> " + formatEndpoint(connection.remote);
        return line;
    }
    if (connection.state == TcpState::Listen) return "listening " + formatEndpoint(connection.local);
    return formatEndpoint(connection.local) + " -> " + formatEndpoint(connection.remote) + " " +
           tcpStateName(connection.state);
}

}  // namespace vtl
