#pragma once

#include <cstdint>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "linux/LinuxSources.h"
#include "linux/portable/SocketOwners.h"
#include "sampling/TcpTrafficMeter.h"

// Sockets from the kernel's sock_diag netlink family (TCP and UDP, IPv4 and
// IPv6, with each TCP socket's byte counts), or from /proc/net/ where netlink
// is refused; owners from the socket links in /proc/[pid]/fd of the processes
// this user may read; each process's TCP rates from the counts of two lists
// in a row. enumerate runs on the collector thread alone.

namespace vtl::lnx {

class ConnectionProviderLinux : public IConnectionProvider {
public:
    enum class Table { SockDiag, ProcNet };

    // `table` SockDiag asks netlink and falls back to /proc/net/ for good
    // when it is refused; ProcNet reads only the files.
    explicit ConnectionProviderLinux(LinuxSources sources = {}, Table table = Table::SockDiag);
    ~ConnectionProviderLinux() override;
    ConnectionProviderLinux(const ConnectionProviderLinux&) = delete;
    ConnectionProviderLinux& operator=(const ConnectionProviderLinux&) = delete;

    std::vector<ConnectionInfo> enumerate() override;
    MetricStatus lastEnumerationStatus() const override { return status_; }
    std::vector<std::uint32_t> lastHiddenOwners() const override { return hiddenOwners_; }
    TcpTrafficSample lastTcpTraffic() const override { return traffic_; }

private:
    // Each fills `sockets` and returns 0, or the errno that stopped it.
    int readSockDiag(std::vector<ConnectionInfo>& sockets);
    int dumpSockDiag(std::uint8_t family, TransportProtocol protocol, std::vector<ConnectionInfo>& sockets);
    int readProcNet(std::vector<ConnectionInfo>& sockets);
    SocketOwners readOwners();

    LinuxSources sources_;
    Table table_;
    int netlinkFd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::string text_;
    MetricStatus status_ = MetricStatus::Unavailable;
    std::vector<std::uint32_t> hiddenOwners_;
    sampling::TcpTrafficMeter meter_;
    TcpTrafficSample traffic_;
};

}  // namespace vtl::lnx
