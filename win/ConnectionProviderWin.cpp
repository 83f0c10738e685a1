#include "win/ConnectionProviderWin.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstddef>
#include <string>

#include "core/Logger.h"
#include "win/portable/OwnerPidTables.h"

namespace vtl::win {
namespace {

// The row layouts parseOwnerPidTable reads, as the system's headers give them.
static_assert(sizeof(MIB_TCPROW_OWNER_PID) == 24 && offsetof(MIB_TCPROW_OWNER_PID, dwOwningPid) == 20);
static_assert(sizeof(MIB_TCP6ROW_OWNER_PID) == 56 && offsetof(MIB_TCP6ROW_OWNER_PID, dwState) == 48);
static_assert(sizeof(MIB_UDPROW_OWNER_PID) == 12 && offsetof(MIB_UDPROW_OWNER_PID, dwOwningPid) == 8);
static_assert(sizeof(MIB_UDP6ROW_OWNER_PID) == 28 && offsetof(MIB_UDP6ROW_OWNER_PID, dwLocalPort) == 20);
static_assert(offsetof(MIB_TCP6TABLE_OWNER_PID, table) == 4 && offsetof(MIB_UDP6TABLE_OWNER_PID, table) == 4);

// Tables grow between the sizing call and the read on a busy machine; a few
// tries with the size each failed call asks for are enough.
constexpr int kTableAttempts = 4;

std::uint32_t fillTable(OwnerPidTable table, std::vector<std::uint8_t>& buffer, std::uint32_t& size) {
    DWORD bytes = size;
    void* data = buffer.empty() ? nullptr : buffer.data();
    const bool tcp = table == OwnerPidTable::Tcp4 || table == OwnerPidTable::Tcp6;
    const ULONG family = table == OwnerPidTable::Tcp4 || table == OwnerPidTable::Udp4 ? AF_INET : AF_INET6;
    const DWORD error = tcp ? GetExtendedTcpTable(data, &bytes, FALSE, family, TCP_TABLE_OWNER_PID_ALL, 0)
                            : GetExtendedUdpTable(data, &bytes, FALSE, family, UDP_TABLE_OWNER_PID, 0);
    size = bytes;
    return error;
}

}  // namespace

std::vector<ConnectionInfo> ConnectionProviderWin::enumerate() {
    std::vector<ConnectionInfo> connections;
    constexpr OwnerPidTable tables[] = {OwnerPidTable::Tcp4, OwnerPidTable::Tcp6, OwnerPidTable::Udp4,
                                        OwnerPidTable::Udp6};
    bool failed = false;
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<std::uint8_t>& buffer = buffers_[i];
        const std::uint32_t error = readSizedTable(
            [&](std::vector<std::uint8_t>& bytes, std::uint32_t& size) { return fillTable(tables[i], bytes, size); },
            buffer, kTableAttempts);
        if (error != 0) {
            // A machine without IPv6 has no IPv6 tables; the others still
            // count. An IPv4 table, or one that outgrew every buffer, is
            // not: leaving its rows out would read as no such sockets.
            const bool ipv4 = tables[i] == OwnerPidTable::Tcp4 || tables[i] == OwnerPidTable::Udp4;
            failed = failed || ipv4 || error == ERROR_INSUFFICIENT_BUFFER;
            Logger::instance().log(LogLevel::DEBUG, "network",
                                   "socket table " + std::to_string(i) + " not read (error " + std::to_string(error) + ")");
            continue;
        }
        std::vector<ConnectionInfo> rows = parseOwnerPidTable(buffer.data(), buffer.size(), tables[i]);
        connections.insert(connections.end(), rows.begin(), rows.end());
    }
    status_ = failed ? MetricStatus::ProviderError : MetricStatus::Available;
    if (status_ != MetricStatus::Available) connections.clear();
    return connections;
}

}  // namespace vtl::win
