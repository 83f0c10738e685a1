/*
 * Runs the connection provider against real loopback sockets of the test process and against a
 * made-up proc tree. The live tests open sockets first, then enumerate, and look their own entries
 * up by protocol and port, since the machine's other sockets are listed as well. Traffic rates
 * need two enumerations with the clock moved on between them, so that test drives the clock
 * itself. The fixture test fixes the tables and descriptor links, which makes the row count and
 * the owner of each socket predictable.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/EndpointText.h"
#include "linux/ConnectionProviderLinux.h"
#include "tests/linux/LinuxFixtures.h"
#include "tests/support/FixtureBytes.h"

namespace vtl::lnx {
namespace {

// A socket of this test's own, closed with the object.
class TestSocket {
public:
    // A failed socket call leaves -1 here, which the destructor skips; the callers notice it
    // through the later bind, listen or connect.
    TestSocket(int type, int family) : fd_(::socket(family, type | SOCK_CLOEXEC, 0)) {}
    ~TestSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, possibly hitting an unrelated one that had
    // reused the number.
    TestSocket(const TestSocket&) = delete;
    TestSocket& operator=(const TestSocket&) = delete;

    // Bound to loopback on a port of the system's choice; returns the port.
    std::uint16_t bindLoopback() {
        // The zeroed address leaves port 0, which asks the system to pick a free port, so parallel
        // runs do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // 0 can stand for failure because a bound socket has a non-zero port; callers assert on
        // it.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
        // The chosen port is known only after bind, so the address is read back. It arrives in
        // network byte order.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// The result points into the given vector, so it holds only while that vector lives unchanged.
// Protocol is part of the match because TCP and UDP may use the same port number.
const ConnectionInfo* find(const std::vector<ConnectionInfo>& sockets, TransportProtocol protocol, std::uint16_t port) {
    const auto found = std::find_if(sockets.begin(), sockets.end(), [&](const ConnectionInfo& socket) {
        return socket.protocol == protocol && socket.local.port == port;
    });
    return found == sockets.end() ? nullptr : &*found;
}

TEST(ConnectionProviderLinuxTest, ThisProcessSocketsWithItsPid) {
    TestSocket listener(SOCK_STREAM, AF_INET);
    const std::uint16_t tcpPort = listener.bindLoopback();
    ASSERT_NE(tcpPort, 0);
    ASSERT_EQ(::listen(listener.fd(), 4), 0);
    TestSocket datagrams(SOCK_DGRAM, AF_INET);
    const std::uint16_t udpPort = datagrams.bindLoopback();
    ASSERT_NE(udpPort, 0);

    // Both ways of reading the sockets must meet the same expectations, owner included.
    for (const auto table : {ConnectionProviderLinux::Table::SockDiag, ConnectionProviderLinux::Table::ProcNet}) {
        ConnectionProviderLinux provider({}, table);
        const std::vector<ConnectionInfo> sockets = provider.enumerate();
        EXPECT_EQ(provider.lastEnumerationStatus(), MetricStatus::Available);
        const ConnectionInfo* tcp = find(sockets, TransportProtocol::Tcp, tcpPort);
        ASSERT_NE(tcp, nullptr);
        EXPECT_EQ(connectionLine(*tcp), "listening 127.0.0.1:" + std::to_string(tcpPort));
        EXPECT_EQ(tcp->pid.value, static_cast<std::uint32_t>(::getpid()));
        EXPECT_TRUE(tcp->pid.available());
        const ConnectionInfo* udp = find(sockets, TransportProtocol::Udp, udpPort);
        ASSERT_NE(udp, nullptr);
        EXPECT_EQ(udp->pid.value, static_cast<std::uint32_t>(::getpid()));
    }
}

// 10 MiB through a loopback connection of this process between two passes
// one (test clock) second apart: its TCP rates read that, within 10 %.
TEST(ConnectionProviderLinuxTest, TcpTrafficOfAProcess) {
    constexpr std::size_t kBytes = 10 * 1024 * 1024;
    TestSocket listener(SOCK_STREAM, AF_INET);
    const std::uint16_t port = listener.bindLoopback();
    ASSERT_NE(port, 0);
    ASSERT_EQ(::listen(listener.fd(), 1), 0);
    TestSocket client(SOCK_STREAM, AF_INET);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // The kernel finishes the handshake and queues the connection on the listener, so connect
    // returns before accept is called and one thread can do both.
    ASSERT_EQ(::connect(client.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int served = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(served, 0);

    std::int64_t nowNs = 1'000'000'000;
    LinuxSources sources;
    // Captures the variable by reference, so the later step of nowNs is what the provider sees as
    // elapsed time.
    sources.steadyNs = [&] { return nowNs; };
    ConnectionProviderLinux provider(sources);
    // The first pass only records the byte counters; with nothing to compare against, the rates
    // are Unavailable rather than 0.
    provider.enumerate();
    EXPECT_EQ(provider.lastTcpTraffic().status, MetricStatus::Unavailable);

    // Reads on a second thread because the payload can exceed what the socket buffers hold, and a
    // blocking send would then wait forever. Keep fatal assertions out of the stretch up to join:
    // an early return would destroy a joinable thread and terminate the program.
    std::thread reader([served] {
        std::vector<char> buffer(1 << 16);
        std::size_t got = 0;
        while (got < kBytes) {
            const ssize_t n = ::recv(served, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    });
    const std::vector<char> payload(kBytes, 'x');
    std::size_t sent = 0;
    while (sent < kBytes) {
        // send may accept only part of the data, so the loop goes on from the offset reached.
        const ssize_t n = ::send(client.fd(), payload.data() + sent, kBytes - sent, 0);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    // The second pass must come after the last byte was received, or the received rate would fall
    // short.
    reader.join();
    ASSERT_EQ(sent, kBytes);

    // Exactly one second passes on the test clock, so the expected rate equals the byte count:
    // 10485760 bytes / 1 s, give or take 1048576. The connection stays open until the pass is over
    // so that its counters can still be read.
    nowNs += 1'000'000'000;
    provider.enumerate();
    ::close(served);
    const TcpTrafficSample traffic = provider.lastTcpTraffic();
    ASSERT_EQ(traffic.status, MetricStatus::Available);
    const auto self = std::find_if(traffic.byPid.begin(), traffic.byPid.end(), [](const ProcessTcpTraffic& entry) {
        return entry.pid == static_cast<std::uint32_t>(::getpid());
    });
    ASSERT_NE(self, traffic.byPid.end());
    // Both ends are this process's: it received what it sent.
    EXPECT_NEAR(static_cast<double>(self->receivedBytesPerSec), static_cast<double>(kBytes), kBytes * 0.1);
    EXPECT_NEAR(static_cast<double>(self->sentBytesPerSec), static_cast<double>(kBytes), kBytes * 0.1);
}

TEST(ConnectionProviderLinuxTest, ProcNetTablesOnAFixtureTree) {
    test::TemporaryTree tree;
    for (const char* table : {"tcp", "tcp6", "udp", "udp6"}) {
        const std::vector<std::uint8_t> text = test::readFixtureBytes(std::string("sockdiag/proc-net-") + table);
        tree.write(std::string("proc/net/") + table, std::string(text.begin(), text.end()));
    }
    // 4242 holds the IPv6 listener; 4243 has left (no descriptor folder);
    // 77 holds a pipe only.
    std::filesystem::create_directories(tree.path("proc/4242/fd"));
    // The link dangles on purpose: only its text matters. The number in brackets is the socket's
    // inode, which joins a table row to the process holding the descriptor.
    std::filesystem::create_symlink("socket:[39891]", tree.path("proc/4242/fd/3"));
    std::filesystem::create_symlink("/dev/null", tree.path("proc/4242/fd/0"));
    std::filesystem::create_directories(tree.path("proc/4243"));
    std::filesystem::create_directories(tree.path("proc/77/fd"));
    std::filesystem::create_symlink("pipe:[39892]", tree.path("proc/77/fd/1"));

    LinuxSources sources;
    sources.procRoot = tree.path("proc");
    ConnectionProviderLinux provider(sources, ConnectionProviderLinux::Table::ProcNet);
    const std::vector<ConnectionInfo> sockets = provider.enumerate();
    EXPECT_EQ(provider.lastEnumerationStatus(), MetricStatus::Available);
    // Nine rows over the four tables; a socket without a known owner still counts.
    EXPECT_EQ(sockets.size(), 4u + 3u + 1u + 1u);
    const auto listener = std::find_if(sockets.begin(), sockets.end(),
                                       [](const ConnectionInfo& socket) { return socket.socketId == 39891; });
    ASSERT_NE(listener, sockets.end());
    EXPECT_EQ(listener->pid.value, 4242u);
    EXPECT_EQ(listener->state, TcpState::Listen);
    // An owner that was not found is reported as Unavailable, not as a plain pid 0.
    for (const ConnectionInfo& socket : sockets) {
        if (socket.socketId != 39891) {
            EXPECT_EQ(socket.pid.status, MetricStatus::Unavailable) << socket.socketId;
        }
    }

    // Without any table to read, the list is not taken for an empty one.
    std::filesystem::remove_all(tree.path("proc/net"));
    // The same provider is asked again, so neither the earlier rows nor the earlier status may
    // linger.
    EXPECT_TRUE(provider.enumerate().empty());
    EXPECT_EQ(provider.lastEnumerationStatus(), MetricStatus::Unavailable);
}

}  // namespace
}  // namespace vtl::lnx
