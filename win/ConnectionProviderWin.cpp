#include "win/ConnectionProviderWin.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <string>

#include "core/Logger.h"
#include "win/portable/OwnerPidTables.h"

namespace vtl::win {
namespace {

// Tables grow between the sizing call and the read on a busy machine; a few
// tries with the size each failed call asks for are enough.
constexpr int kTableAttempts = 4;

std::uint32_t fillTable(OwnerPidTable table, std::vector<std::uint8_t>& buffer, std::uint32_t& size) {
    DWORD bytes = size;
    void* data = buffer.empty() ? nullptr : buffer.data();
    DWORD error = 0;
    switch (table) {
        case OwnerPidTable::Tcp4:
            error = GetExtendedTcpTable(data, &bytes, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
            break;
        case OwnerPidTable::Tcp6:
            error = GetExtendedTcpTable(data, &bytes, FALSE, AF_INET6, TCP_TABLE_OWNER_PID_ALL, 0);
            break;
        case OwnerPidTable::Udp4:
            error = GetExtendedUdpTable(data, &bytes, FALSE, AF_INET, UDP_TABLE_OWNER_PID, 0);
            break;
        case OwnerPidTable::Udp6:
            error = GetExtendedUdpTable(data, &bytes, FALSE, AF_INET6, UDP_TABLE_OWNER_PID, 0);
            break;
    }
    size = bytes;
    return error;
}

}  // namespace

std::vector<ConnectionInfo> ConnectionProviderWin::enumerate() {
    std::vector<ConnectionInfo> connections;
    constexpr OwnerPidTable tables[] = {OwnerPidTable::Tcp4, OwnerPidTable::Tcp6, OwnerPidTable::Udp4,
                                        OwnerPidTable::Udp6};
    bool anyRead = false;
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<std::uint8_t>& buffer = buffers_[i];
        const std::uint32_t error = readSizedTable(
            [&](std::vector<std::uint8_t>& bytes, std::uint32_t& size) { return fillTable(tables[i], bytes, size); },
            buffer, kTableAttempts);
        if (error != 0) {
            // A machine without IPv6 has no IPv6 tables; the others still count.
            Logger::instance().log(LogLevel::DEBUG, "network",
                                   "socket table " + std::to_string(i) + " not read (error " + std::to_string(error) + ")");
            continue;
        }
        anyRead = true;
        std::vector<ConnectionInfo> rows = parseOwnerPidTable(buffer.data(), buffer.size(), tables[i]);
        connections.insert(connections.end(), rows.begin(), rows.end());
    }
    status_ = anyRead ? MetricStatus::Available : MetricStatus::ProviderError;
    if (!anyRead) connections.clear();
    return connections;
}

}  // namespace vtl::win
