#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/MetricValue.h"

// One socket of the machine as the connection providers report it. Addresses
// are kept as bytes and formatted by the program (see EndpointText), never
// taken as text from the system.

namespace vtl {

enum class TransportProtocol : std::uint8_t { Tcp = 0, Udp = 1 };

// The TCP states both platforms name, in one numbering of the program's own;
// a UDP socket has None.
enum class TcpState : std::uint8_t {
    None = 0,
    Listen,
    SynSent,
    SynReceived,
    Established,
    FinWait1,
    FinWait2,
    CloseWait,
    Closing,
    LastAck,
    TimeWait,
    Closed,
    DeleteTcb,
};

struct SocketEndpoint {
    bool ipv6 = false;
    std::array<std::uint8_t, 16> address{};  // network order; an IPv4 address in the first four
    std::uint16_t port = 0;                  // host order
};

struct ConnectionInfo {
    TransportProtocol protocol = TransportProtocol::Tcp;
    SocketEndpoint local;
    SocketEndpoint remote;  // all zero for a listening socket and an unconnected UDP one
    TcpState state = TcpState::None;
    // The owning process. PermissionDenied: it belongs to a process this user
    // may not look into; Unavailable: no process is known to own it (a socket
    // in TIME_WAIT, one whose process ended between the reads, or a system
    // that does not say).
    MetricValue<std::uint32_t> pid;
    // TCP payload bytes received and acknowledged by the peer since the
    // socket opened; NotSupported where the system does not offer them.
    MetricValue<std::uint64_t> bytesReceived = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    MetricValue<std::uint64_t> bytesSent = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    std::uint64_t socketId = 0;  // the system's identity of the socket while it lives; 0 when none
};

// The TCP payload one process moved between two socket passes, as rates. TCP
// only and approximate: a connection that opened and closed between two
// passes is missed, and UDP is not counted.
struct ProcessTcpTraffic {
    std::uint32_t pid = 0;
    std::uint64_t receivedBytesPerSec = 0;
    std::uint64_t sentBytesPerSec = 0;
};

// One pass's TCP rates of every process that held a TCP socket in it, by pid
// ascending; NotSupported where the system gives no per-socket counts,
// Unavailable on the first pass.
struct TcpTrafficSample {
    MetricStatus status = MetricStatus::NotSupported;
    std::vector<ProcessTcpTraffic> byPid;
};

}  // namespace vtl
