/*
 * Turns the kernel's two socket listings, the text rows of procfs and the binary replies of
 * inet_diag, into the same ConnectionInfo records. Both paths bring addresses to network byte
 * order and ports to host order, and share one mapping of TCP states. They differ on bad input: a
 * text row that does not parse is dropped alone, while a malformed netlink message ends the whole
 * dump with an error. Byte counts come from the netlink path only.
 */
#include "linux/portable/SocketTables.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {
namespace {

// "0100007F:0CEA": the address as the kernel's 32-bit words in host order,
// the port as a number.
bool endpointFrom(std::string_view text, bool ipv6, SocketEndpoint& endpoint) {
    const std::size_t colon = text.find(':');
    const std::size_t addressDigits = ipv6 ? 32 : 8;
    // A missing colon gives npos, which fails the first test before the subtraction is reached. On
    // false the endpoint may be half written, so the caller must discard it.
    if (colon != addressDigits || text.size() - colon - 1 != 4) return false;
    endpoint.ipv6 = ipv6;
    for (std::size_t word = 0; word < addressDigits / 8; ++word) {
        const auto value = hexadecimalFrom(text.substr(word * 8, 8));
        if (!value) return false;
        const auto hostWord = static_cast<std::uint32_t>(*value);
        // Copying the word in host order restores the bytes as the kernel holds them: on a
        // little-endian machine 0100007F is stored as 7F 00 00 01, which is 127.0.0.1. The port
        // needs no swap: 0CEA is 3306.
        std::memcpy(endpoint.address.data() + word * 4, &hostWord, 4);
    }
    const auto port = hexadecimalFrom(text.substr(colon + 1));
    if (!port) return false;
    endpoint.port = static_cast<std::uint16_t>(*port);
    return true;
}

SocketEndpoint endpointFromDiag(std::uint8_t family, const __be32 (&address)[4], __be16 port) {
    SocketEndpoint endpoint;
    endpoint.ipv6 = family == AF_INET6;
    // The address arrives in network order and is copied as it is; IPv4 uses only the first of the
    // four words.
    std::memcpy(endpoint.address.data(), address, endpoint.ipv6 ? 16 : 4);
    endpoint.port = ntohs(port);
    return endpoint;
}

// The byte counts of a tcp_info attribute, where it is long enough to hold them.
void readTcpInfo(const std::uint8_t* payload, std::size_t length, ConnectionInfo& socket) {
    constexpr std::size_t ackedAt = offsetof(tcp_info, tcpi_bytes_acked);
    constexpr std::size_t receivedAt = offsetof(tcp_info, tcpi_bytes_received);
    std::uint64_t value = 0;
    // The length of tcp_info varies with the kernel, so each counter is checked against its own
    // end; one that does not fit leaves its field untouched.
    if (length >= ackedAt + sizeof value) {
        std::memcpy(&value, payload + ackedAt, sizeof value);
        socket.bytesSent = MetricValue<std::uint64_t>::of(value);
    }
    if (length >= receivedAt + sizeof value) {
        std::memcpy(&value, payload + receivedAt, sizeof value);
        socket.bytesReceived = MetricValue<std::uint64_t>::of(value);
    }
}

void readAttributes(const std::uint8_t* bytes, std::size_t size, ConnectionInfo& socket) {
    std::size_t at = 0;
    while (at + sizeof(rtattr) <= size) {
        rtattr attribute;
        std::memcpy(&attribute, bytes + at, sizeof attribute);
        // rta_len counts its own header. A smaller value, such as 0, would keep the loop in place
        // and make the payload length below wrap; a larger one would read past the buffer.
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > size - at) return;
        if (attribute.rta_type == INET_DIAG_INFO) {
            readTcpInfo(bytes + at + RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0), socket);
        }
        // Attributes start on 4-byte boundaries: a length of 5 advances by 8. The last step may
        // pass the end, which the loop condition catches.
        at += RTA_ALIGN(attribute.rta_len);
    }
}

}  // namespace

TcpState tcpStateFromLinux(unsigned code) {
    switch (code) {
        case 1: return TcpState::Established;
        case 2: return TcpState::SynSent;
        case 3: return TcpState::SynReceived;
        case 4: return TcpState::FinWait1;
        case 5: return TcpState::FinWait2;
        case 6: return TcpState::TimeWait;
        case 7: return TcpState::Closed;
        case 8: return TcpState::CloseWait;
        case 9: return TcpState::LastAck;
        case 10: return TcpState::Listen;
        case 11: return TcpState::Closing;
        // The kernel keeps a separate state for a request not yet tied to a full socket; here it
        // reads the same as state 3.
        case 12: return TcpState::SynReceived;
        default: return TcpState::None;
    }
}

std::vector<ConnectionInfo> parseProcNetTable(std::string_view text, TransportProtocol protocol, bool ipv6) {
    std::vector<ConnectionInfo> rows;
    forEachLine(text, [&](std::string_view line) {
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        const std::vector<std::string_view> fields = columns(line);
        // Rows begin with a slot number such as "0:", which the header's "sl" lacks. Ten fields
        // are needed because the inode is the tenth.
        if (fields.size() < 10 || fields[0].empty() || fields[0].back() != ':') return;
        ConnectionInfo row;
        row.protocol = protocol;
        const auto state = hexadecimalFrom(fields[3]);
        const auto inode = unsignedFrom(fields[9]);
        if (!endpointFrom(fields[1], ipv6, row.local) || !endpointFrom(fields[2], ipv6, row.remote) || !state ||
            !inode) {
            return;
        }
        if (protocol == TransportProtocol::Tcp) row.state = tcpStateFromLinux(static_cast<unsigned>(*state));
        row.socketId = *inode;
        rows.push_back(row);
    });
    return rows;
}

// Walks the messages of one buffer and adds to the batch, so sockets from earlier calls stay.
// Without an end or error message, done stays as it was and the dump continues in the next buffer.
// Sockets read before a failure also remain, so error has to be checked before the list is taken
// as complete.
void parseInetDiagMessages(const std::uint8_t* bytes, std::size_t size, TransportProtocol protocol,
                           DiagBatch& batch) {
    // A reply that cannot be read to its end ends the dump as failed: reading
    // on would wait for an end the kernel may have sent in the bytes given up.
    const auto fail = [&batch](int error) {
        batch.error = error;
        batch.done = true;
    };
    std::size_t at = 0;
    while (at + sizeof(nlmsghdr) <= size) {
        nlmsghdr header;
        std::memcpy(&header, bytes + at, sizeof header);
        // This bound keeps payloadSize from wrapping and the payload inside the buffer.
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > size - at) return fail(EPROTO);
        const std::uint8_t* payload = bytes + at + NLMSG_HDRLEN;
        const std::size_t payloadSize = header.nlmsg_len - NLMSG_HDRLEN;
        // The socket list changed while it was dumped: some sockets may be
        // missing, which would read as their traffic starting afresh.
        if (header.nlmsg_flags & NLM_F_DUMP_INTR) return fail(EAGAIN);
        if (header.nlmsg_type == NLMSG_DONE) {
            batch.done = true;
            return;
        }
        if (header.nlmsg_type == NLMSG_ERROR) {
            if (payloadSize < sizeof(int)) return fail(EPROTO);
            nlmsgerr failure{};
            // Only the error number is required; a shorter message leaves the rest zero. The
            // kernel sends it negated, so -13 is reported as 13.
            std::memcpy(&failure, payload, std::min(payloadSize, sizeof failure));
            return fail(failure.error < 0 ? -failure.error : failure.error);
        }
        // Messages are padded to 4 bytes: a length of 70 puts the next one 72 bytes on.
        const std::size_t next = at + NLMSG_ALIGN(header.nlmsg_len);
        if (header.nlmsg_type != SOCK_DIAG_BY_FAMILY) {
            at = next;
            continue;
        }
        if (payloadSize < sizeof(inet_diag_msg)) return fail(EPROTO);
        inet_diag_msg message;
        std::memcpy(&message, payload, sizeof message);
        if (message.idiag_family != AF_INET && message.idiag_family != AF_INET6) {
            at = next;
            continue;
        }
        ConnectionInfo socket;
        socket.protocol = protocol;
        socket.local = endpointFromDiag(message.idiag_family, message.id.idiag_src, message.id.idiag_sport);
        socket.remote = endpointFromDiag(message.idiag_family, message.id.idiag_dst, message.id.idiag_dport);
        if (protocol == TransportProtocol::Tcp) socket.state = tcpStateFromLinux(message.idiag_state);
        socket.socketId = message.idiag_inode;
        const std::size_t attributesAt = NLMSG_ALIGN(sizeof message);
        // The comparison guards the unsigned subtraction: a payload without attributes would
        // otherwise give a huge size.
        if (payloadSize > attributesAt) readAttributes(payload + attributesAt, payloadSize - attributesAt, socket);
        batch.sockets.push_back(socket);
        at = next;
    }
}

}  // namespace vtl::lnx
