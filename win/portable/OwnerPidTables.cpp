/*
 * Reads the system's socket tables and decodes them into connection records. readSizedTable fills
 * a byte buffer through the caller's function, and parseOwnerPidTable then walks its rows, finding
 * the fields through one layout per table kind. Both work on plain bytes and keep nothing between
 * calls.
 */
#include "win/portable/OwnerPidTables.h"

#include <algorithm>
#include <cstring>

namespace vtl::win {
namespace {

// Builds the value from its lowest byte up, so neither alignment nor the host's byte order
// matters: 10 27 00 00 (hex) reads as 10000.
std::uint32_t dwordAt(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// An IPv4 address fills only the first four bytes of the endpoint's array. Port bytes 01 BB (hex)
// give 1 * 256 + 187 = 443.
SocketEndpoint endpointAt(const std::uint8_t* address, bool ipv6, const std::uint8_t* port) {
    SocketEndpoint endpoint;
    endpoint.ipv6 = ipv6;
    std::memcpy(endpoint.address.data(), address, ipv6 ? 16 : 4);
    endpoint.port = static_cast<std::uint16_t>(port[0] << 8 | port[1]);
    return endpoint;
}

// Where the fields of one row lie; -1 for a field the row lacks.
struct RowLayout {
    std::size_t bytes;
    bool ipv6;
    bool tcp;
    int localAddress, localPort, remoteAddress, remotePort, state, pid;
};

// The order of fields differs by kind: Tcp4 rows begin with the state, while Tcp6 rows hold it
// after both endpoints. In the IPv6 rows a 4-byte scope id lies between address and port, which is
// why a port is at 20 and not 16.
RowLayout layoutOf(OwnerPidTable table) {
    switch (table) {
        case OwnerPidTable::Tcp4: return {24, false, true, 4, 8, 12, 16, 0, 20};
        case OwnerPidTable::Tcp6: return {56, true, true, 0, 20, 24, 44, 48, 52};
        case OwnerPidTable::Udp4: return {12, false, false, 0, 4, -1, -1, -1, 8};
        case OwnerPidTable::Udp6: return {28, true, false, 0, 20, -1, -1, -1, 24};
    }
    // Reached only for a value outside the enum; the row size stays nonzero, as the division in
    // parseOwnerPidTable needs.
    return {24, false, true, 4, 8, 12, 16, 0, 20};
}

}  // namespace

std::size_t ownerPidRowBytes(OwnerPidTable table) { return layoutOf(table).bytes; }

TcpState tcpStateFromMib(std::uint32_t code) {
    switch (code) {
        case 1: return TcpState::Closed;
        case 2: return TcpState::Listen;
        case 3: return TcpState::SynSent;
        case 4: return TcpState::SynReceived;
        case 5: return TcpState::Established;
        case 6: return TcpState::FinWait1;
        case 7: return TcpState::FinWait2;
        case 8: return TcpState::CloseWait;
        case 9: return TcpState::Closing;
        case 10: return TcpState::LastAck;
        case 11: return TcpState::TimeWait;
        case 12: return TcpState::DeleteTcb;
        default: return TcpState::None;
    }
}

std::vector<ConnectionInfo> parseOwnerPidTable(const std::uint8_t* bytes, std::size_t size, OwnerPidTable table) {
    std::vector<ConnectionInfo> rows;
    if (size < 4) return rows;
    const RowLayout layout = layoutOf(table);
    // Rows start after the count, at the rows' own 4-byte alignment.
    const std::size_t present = (size - 4) / layout.bytes;
    // For Tcp4, 100 bytes hold (100 - 4) / 24 = 4 rows, so a stated count of 6 is read as 4.
    const std::size_t count = std::min<std::size_t>(dwordAt(bytes), present);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* row = bytes + 4 + i * layout.bytes;
        ConnectionInfo connection;
        connection.protocol = layout.tcp ? TransportProtocol::Tcp : TransportProtocol::Udp;
        connection.local = endpointAt(row + layout.localAddress, layout.ipv6, row + layout.localPort);
        if (layout.tcp) {
            connection.remote = endpointAt(row + layout.remoteAddress, layout.ipv6, row + layout.remotePort);
            connection.state = tcpStateFromMib(dwordAt(row + layout.state));
        } else {
            // A UDP row names no peer; the remote endpoint only takes on the address family of the
            // local one.
            connection.remote.ipv6 = layout.ipv6;
        }
        const std::uint32_t pid = dwordAt(row + layout.pid);
        connection.pid = pid == 0 ? MetricValue<std::uint32_t>::missing(MetricStatus::Unavailable)
                                  : MetricValue<std::uint32_t>::of(pid);
        rows.push_back(connection);
    }
    return rows;
}

std::uint32_t readSizedTable(const std::function<std::uint32_t(std::vector<std::uint8_t>& buffer, std::uint32_t& size)>& call,
                             std::vector<std::uint8_t>& buffer, int attempts) {
    // On a busy machine sockets open between one call and the next: a buffer
    // of exactly the size asked for is too small again by the time it is
    // filled, so it gets room for some more rows.
    constexpr std::uint32_t kMinimumHeadroomBytes = 4096;
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    std::uint32_t error = kErrorInsufficientBuffer;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        error = call(buffer, size);
        if (error != kErrorInsufficientBuffer) break;
        // A request for 8000 bytes gets 4096 more, one for 80000 gets an eighth more, 10000. The
        // old contents are dropped, since the next call writes the table from the start.
        buffer.assign(size + std::max(size / 8, kMinimumHeadroomBytes), 0);
        // The call reads this as the room it has, so it must follow the new buffer size.
        size = static_cast<std::uint32_t>(buffer.size());
    }
    return error;
}

}  // namespace vtl::win
