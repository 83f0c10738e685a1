#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/ConnectionInfo.h"

// The IP helper's socket tables with their owning processes, read from the
// bytes the system fills in: a 32-bit row count, then fixed-size rows
// (MIB_TCPROW_OWNER_PID, MIB_TCP6ROW_OWNER_PID, MIB_UDPROW_OWNER_PID,
// MIB_UDP6ROW_OWNER_PID). Addresses are in network order; each port sits in
// the low 16 bits of a 32-bit field in network order, so its first two bytes
// are the port's high and low byte.

namespace vtl::win {

enum class OwnerPidTable { Tcp4, Tcp6, Udp4, Udp6 };

// Bytes of one row of `table`.
std::size_t ownerPidRowBytes(OwnerPidTable table);

// The MIB_TCP_STATE numbering (1 closed ... 12 delete TCB) in the program's own.
TcpState tcpStateFromMib(std::uint32_t code);

// The rows of a filled table; a count larger than the bytes hold is cut to
// the rows present. Owner pid 0 means the system did not say (sockets in
// TIME_WAIT, and under Wine every socket of another program): such a row's
// pid is Unavailable, never 0.
std::vector<ConnectionInfo> parseOwnerPidTable(const std::uint8_t* bytes, std::size_t size, OwnerPidTable table);

inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;

// Reads a table whose size can change between the call that sizes it and
// the call that fills it. `call` (buffer, in/out size) -> Win32 error, with
// an empty buffer the first time. On ERROR_INSUFFICIENT_BUFFER the buffer
// is grown past the size the call asked for and the call made again, up to
// `attempts` calls in all. Returns 0 with the filled bytes in `buffer`, or
// the last error.
std::uint32_t readSizedTable(const std::function<std::uint32_t(std::vector<std::uint8_t>& buffer, std::uint32_t& size)>& call,
                             std::vector<std::uint8_t>& buffer, int attempts);

}  // namespace vtl::win
