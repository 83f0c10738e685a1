#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ConnectionInfo.h"

// The kernel's socket tables in their two shapes: the text of
// /proc/net/{tcp,tcp6,udp,udp6} and the replies of NETLINK_SOCK_DIAG
// (inet_diag). Both name each socket's inode, which the owner map turns into
// a process (see SocketOwners); the record's socketId carries it.

namespace vtl::lnx {

// The kernel's numbering of TCP states (1 established ... 12 new SYN
// received) in the program's own.
TcpState tcpStateFromLinux(unsigned code);

// The rows of one /proc/net/ table; `ipv6` for tcp6 and udp6. The header line
// and every line that does not read as a row are skipped.
std::vector<ConnectionInfo> parseProcNetTable(std::string_view text, TransportProtocol protocol, bool ipv6);

// What one read of a sock_diag dump gave: its sockets, and whether the dump
// ended (NLMSG_DONE) or failed (NLMSG_ERROR, with a positive errno).
struct DiagBatch {
    std::vector<ConnectionInfo> sockets;
    bool done = false;
    int error = 0;
};

// Appends the sockets of the netlink messages in `bytes` (one recv) to
// `batch`. A message cut short or of an unknown type ends the reading of the
// buffer; a TCP socket's byte counts come from its INET_DIAG_INFO attribute
// when the kernel sent one long enough to hold them.
void parseInetDiagMessages(const std::uint8_t* bytes, std::size_t size, TransportProtocol protocol,
                           DiagBatch& batch);

}  // namespace vtl::lnx
