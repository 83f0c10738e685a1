#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/EndpointText.h"
#include "win/ConnectionProviderWin.h"

namespace vtl::win {
namespace {

// Winsock for the test's own sockets, and the sockets, closed at the end.
class LoopbackSockets {
public:
    LoopbackSockets() { WSAStartup(MAKEWORD(2, 2), &winsock_); }
    ~LoopbackSockets() {
        for (const SOCKET held : held_) closesocket(held);
        WSACleanup();
    }
    LoopbackSockets(const LoopbackSockets&) = delete;
    LoopbackSockets& operator=(const LoopbackSockets&) = delete;

    // A socket of `type` bound to 127.0.0.1 (listening when TCP); its port, 0 on failure.
    unsigned short bind(int type) {
        const SOCKET held = socket(AF_INET, type, 0);
        if (held == INVALID_SOCKET) return 0;
        held_.push_back(held);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
        if (type == SOCK_STREAM && listen(held, 4) != 0) return 0;
        // Wine's server holds a socket's descriptor until the process first
        // uses it itself, and names an owner only for descriptors a process
        // holds; Windows needs no such step.
        u_long waiting = 0;
        ioctlsocket(held, FIONREAD, &waiting);
        int length = sizeof address;
        getsockname(held, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

private:
    WSADATA winsock_{};
    std::vector<SOCKET> held_;
};

TEST(ConnectionProviderWinTest, TheTestsOwnSocketsWithItsPid) {
    LoopbackSockets sockets;
    const unsigned short tcp = sockets.bind(SOCK_STREAM);
    const unsigned short udp = sockets.bind(SOCK_DGRAM);
    ASSERT_NE(tcp, 0);
    ASSERT_NE(udp, 0);

    ConnectionProviderWin provider;
    const std::vector<ConnectionInfo> listed = provider.enumerate();
    EXPECT_EQ(provider.lastEnumerationStatus(), MetricStatus::Available);
    const auto held = [&](TransportProtocol protocol, unsigned short port) {
        return std::find_if(listed.begin(), listed.end(), [&](const ConnectionInfo& socket) {
            return socket.protocol == protocol && socket.local.port == port;
        });
    };
    const auto listener = held(TransportProtocol::Tcp, tcp);
    ASSERT_NE(listener, listed.end());
    EXPECT_EQ(connectionLine(*listener), "listening 127.0.0.1:" + std::to_string(tcp));
    EXPECT_EQ(listener->pid.value, GetCurrentProcessId());
    EXPECT_EQ(listener->bytesReceived.status, MetricStatus::NotSupported);
    const auto datagrams = held(TransportProtocol::Udp, udp);
    ASSERT_NE(datagrams, listed.end());
    EXPECT_EQ(datagrams->pid.value, GetCurrentProcessId());
    // Whatever the system does not attribute is unknown, never pid 0.
    for (const ConnectionInfo& socket : listed) {
        EXPECT_TRUE(!socket.pid.available() || socket.pid.value != 0);
    }
    EXPECT_EQ(provider.lastTcpTraffic().status, MetricStatus::NotSupported);
}

}  // namespace
}  // namespace vtl::win
