/*
 * Checks two parsers that turn kernel socket listings into ConnectionInfo rows: one for the text
 * tables of /proc/net, one for the binary netlink replies of sock_diag. Recorded fixtures go
 * through small helpers that load the bytes, run a parser and look a row up by local port, and
 * most rows are then compared as text through connectionLine. The later tests feed damaged,
 * refused or header-only input. There the verdict lies in the done and error fields of DiagBatch,
 * since a dump that failed may still have delivered some sockets.
 */
#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <linux/sock_diag.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/EndpointText.h"
#include "linux/portable/SocketTables.h"
#include "tests/support/FixtureBytes.h"

namespace vtl::lnx {
namespace {

// The sockets capture.py held open while it took the fixtures of
// tests/fixtures/sockdiag/ (its ports.txt).
constexpr std::uint16_t kListen4 = 33413, kClient4 = 52012, kListen6 = 37211, kClient6 = 60564;
// These ports, and the inode numbers expected in the tests below, belong to one recording, so new
// fixtures need both replaced together.
constexpr std::uint16_t kUdp4 = 40755, kUdp6 = 32991;

// The braces choose the iterator-pair constructor, because a vector iterator cannot become a char.
// Every byte is copied, zeros included.
std::string fixtureText(const std::string& name) {
    const std::vector<std::uint8_t> bytes = test::readFixtureBytes("sockdiag/" + name);
    return {bytes.begin(), bytes.end()};
}

DiagBatch diagFixture(const std::string& name, TransportProtocol protocol) {
    const std::vector<std::uint8_t> bytes = test::readFixtureBytes("sockdiag/" + name);
    DiagBatch batch;
    // The whole recording goes in as one buffer, and the batch starts fresh, so its sockets, done
    // and error come from this fixture alone.
    parseInetDiagMessages(bytes.data(), bytes.size(), protocol, batch);
    return batch;
}

// TcpState::None means any state here. A listener has to be asked for by state, because the
// accepted end of a connection has the listener's port as its local port too. The result points
// into the vector passed in, so callers keep the batch in a named variable for as long as they use
// it.
const ConnectionInfo* withLocalPort(const std::vector<ConnectionInfo>& sockets, std::uint16_t port,
                                    TcpState state = TcpState::None) {
    const auto found = std::find_if(sockets.begin(), sockets.end(), [&](const ConnectionInfo& socket) {
        return socket.local.port == port && (state == TcpState::None || socket.state == state);
    });
    return found == sockets.end() ? nullptr : &*found;
}

TEST(SocketTablesTest, ProcNetTablesOfBothFamilies) {
    const std::vector<ConnectionInfo> tcp = parseProcNetTable(fixtureText("proc-net-tcp"), TransportProtocol::Tcp, false);
    ASSERT_EQ(tcp.size(), 4u);
    // Ports are numbers in the text (0x8285), addresses the kernel's words in host order.
    EXPECT_EQ(connectionLine(tcp[0]), "listening 127.0.0.1:" + std::to_string(kListen4));
    EXPECT_EQ(tcp[0].socketId, 39888u);
    EXPECT_EQ(connectionLine(tcp[3]), "127.0.0.1:" + std::to_string(kClient4) + " -> 127.0.0.1:" +
                                          std::to_string(kListen4) + " established");
    // The text table has no byte counters, which must show as NotSupported and not as a measured
    // 0.
    EXPECT_EQ(tcp[3].bytesReceived.status, MetricStatus::NotSupported);

    const std::vector<ConnectionInfo> tcp6 = parseProcNetTable(fixtureText("proc-net-tcp6"), TransportProtocol::Tcp, true);
    ASSERT_EQ(tcp6.size(), 3u);
    EXPECT_EQ(connectionLine(tcp6[0]), "listening [::]:" + std::to_string(kListen6));
    EXPECT_TRUE(tcp6[0].local.ipv6);
    // IPv4-mapped on both ends: shown as the IPv4 addresses they carry.
    EXPECT_EQ(connectionLine(tcp6[2]), "127.0.0.1:" + std::to_string(kClient6) + " -> 127.0.0.1:" +
                                           std::to_string(kListen6) + " established");
    EXPECT_EQ(tcp6[2].socketId, 39892u);

    const std::vector<ConnectionInfo> udp6 = parseProcNetTable(fixtureText("proc-net-udp6"), TransportProtocol::Udp, true);
    ASSERT_EQ(udp6.size(), 1u);
    EXPECT_EQ(connectionLine(udp6[0]), "UDP [::1]:" + std::to_string(kUdp6));
    // UDP rows carry an st column as well, but its number must not surface as a TCP state.
    EXPECT_EQ(udp6[0].state, TcpState::None);
}

TEST(SocketTablesTest, ProcNetLinesThatAreNotRowsAreSkipped) {
    // Each row below departs from a good one in the point its remark names. The short one, for
    // example, stops after the ninth column, just before the inode.
    const char* const lines[] = {
        "",
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode",
        "   0: 0100007F:8285 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0",         // short
        "   0: 0100007G:8285 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 1 1",     // not hex
        "   0: 0100007F8285 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 1 1",      // no colon
        "   0: 0100007F:82855 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 1 1",    // port too long
        "   0: 00000000000000000000000000000000:0050 00000000:0000 0A 0:0 00:0 0 0 0 1 1",         // v6 address in a v4 table
        "   0 0100007F:8285 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 1 1",      // no "sl:"
        "   0: 0100007F:8285 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 -1 1",    // inode signed
    };
    for (const char* line : lines) {
        EXPECT_TRUE(parseProcNetTable(line, TransportProtocol::Tcp, false).empty()) << line;
    }
    // A good row with the same shortened queue and timer columns as the IPv6 case above, which
    // shows that those are not what gets a row refused. Port 0050 is hexadecimal for 80, and 77
    // stands in the tenth column, the inode.
    const auto row = parseProcNetTable("   9: 0100007F:0050 00000000:0000 0A 0:0 00:0 0 0 0 77 1", TransportProtocol::Tcp, false);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].local.port, 80);
    EXPECT_EQ(row[0].socketId, 77u);
}

TEST(SocketTablesTest, SockDiagRepliesFromAMachine) {
    const DiagBatch tcp4 = diagFixture("tcp4.bin", TransportProtocol::Tcp);
    EXPECT_TRUE(tcp4.done);
    EXPECT_EQ(tcp4.error, 0);
    const ConnectionInfo* listener = withLocalPort(tcp4.sockets, kListen4, TcpState::Listen);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(connectionLine(*listener), "listening 127.0.0.1:" + std::to_string(kListen4));
    EXPECT_EQ(listener->socketId, 39888u);  // the inode /proc/net/tcp names too
    // The connection carried 100000 bytes each way, which its tcp_info
    // counts; the peer's acknowledgements count the SYN as one more.
    const ConnectionInfo* client = withLocalPort(tcp4.sockets, kClient4);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->remote.port, kListen4);
    EXPECT_EQ(client->state, TcpState::Established);
    EXPECT_EQ(client->bytesReceived.value, 100000u);
    EXPECT_EQ(client->bytesSent.value, 100001u);
    EXPECT_TRUE(client->bytesSent.available());

    const DiagBatch tcp6 = diagFixture("tcp6.bin", TransportProtocol::Tcp);
    const ConnectionInfo* mapped = withLocalPort(tcp6.sockets, kClient6);
    ASSERT_NE(mapped, nullptr);
    // The flag keeps the family of the socket, IPv6, even though the line below shows IPv4
    // addresses.
    EXPECT_TRUE(mapped->local.ipv6);
    EXPECT_EQ(connectionLine(*mapped), "127.0.0.1:" + std::to_string(kClient6) + " -> 127.0.0.1:" +
                                           std::to_string(kListen6) + " established");
    ASSERT_NE(withLocalPort(tcp6.sockets, kListen6, TcpState::Listen), nullptr);

    const DiagBatch udp4 = diagFixture("udp4.bin", TransportProtocol::Udp);
    const ConnectionInfo* bound = withLocalPort(udp4.sockets, kUdp4);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(connectionLine(*bound), "UDP 127.0.0.1:" + std::to_string(kUdp4));
    // Byte counts come from tcp_info, which a UDP socket does not have.
    EXPECT_EQ(bound->bytesReceived.status, MetricStatus::NotSupported);
    const DiagBatch udp6 = diagFixture("udp6.bin", TransportProtocol::Udp);
    ASSERT_NE(withLocalPort(udp6.sockets, kUdp6), nullptr);
}

TEST(SocketTablesTest, SockDiagBuffersCutShortOrRefused) {
    const std::vector<std::uint8_t> bytes = test::readFixtureBytes("sockdiag/tcp4.bin");
    const DiagBatch whole = diagFixture("tcp4.bin", TransportProtocol::Tcp);
    // Every cut: no read past the end, only whole messages taken, and a
    // message cut short ends the dump as failed instead of waiting for an
    // end that was in the bytes lost.
    std::size_t failed = 0;
    // Stops one byte short of the full size, since the complete buffer ends properly and would not
    // report EPROTO.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        DiagBatch cut;
        parseInetDiagMessages(bytes.data(), size, TransportProtocol::Tcp, cut);
        EXPECT_LE(cut.sockets.size(), whole.sockets.size()) << size;
        // A cut may also leave done unset, as when it falls between two messages and the rest
        // could still come in another buffer. Only batches that claim to be finished must carry
        // the error.
        if (cut.done) {
            EXPECT_EQ(cut.error, EPROTO) << size;
            ++failed;
        }
    }
    // Without this the loop would pass even if no cut was ever reported as failed.
    EXPECT_GT(failed, 0u);
    // An NLMSG_ERROR reply carrying -EPERM.
    const std::uint8_t refused[] = {36, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    DiagBatch batch;
    parseInetDiagMessages(refused, sizeof refused, TransportProtocol::Tcp, batch);
    EXPECT_TRUE(batch.done);
    // The code is stored with its sign turned: ff ff ff ff reads as -1, and the batch holds 1,
    // which is EPERM. The length of 36 is a 16-byte header, the 4-byte code and 16 bytes for the
    // header of the refused request.
    EXPECT_EQ(batch.error, 1);
}

// Headers alone, each 16 bytes: length, type, flags, sequence, port.
std::vector<std::uint8_t> headers(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> typesAndFlags) {
    std::vector<std::uint8_t> bytes;
    for (const auto& [type, flags] : typesAndFlags) {
        nlmsghdr header{};
        // The length covers the header only, so each message claims to have no payload. At 16
        // bytes it is already a multiple of the netlink alignment of 4, and the next header can
        // follow without padding.
        header.nlmsg_len = sizeof header;
        header.nlmsg_type = type;
        header.nlmsg_flags = flags;
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&header);
        bytes.insert(bytes.end(), raw, raw + sizeof header);
    }
    return bytes;
}

TEST(SocketTablesTest, MessagesOfOtherKindsAndInterruptedDumps) {
    // In the first case done can only come from the NLMSG_DONE behind the unknown message, so
    // skipping has to move on by the length in the header. The last case has no body either, yet
    // expects EAGAIN and not EPROTO: the interrupted flag takes precedence over the missing
    // payload.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int error;
    } cases[] = {
        {"a message of another type is passed over", headers({{0x30, 0}, {NLMSG_DONE, 0}}), 0},
        {"an error with no code", headers({{NLMSG_ERROR, 0}}), EPROTO},
        {"a socket message too short to hold one", headers({{SOCK_DIAG_BY_FAMILY, NLM_F_MULTI}}), EPROTO},
        {"the list changed while it was dumped", headers({{SOCK_DIAG_BY_FAMILY, NLM_F_DUMP_INTR}}), EAGAIN},
    };
    for (const Case& c : cases) {
        DiagBatch batch;
        parseInetDiagMessages(c.bytes.data(), c.bytes.size(), TransportProtocol::Tcp, batch);
        EXPECT_TRUE(batch.done) << c.what;
        EXPECT_EQ(batch.error, c.error) << c.what;
        EXPECT_TRUE(batch.sockets.empty()) << c.what;
    }
}

}  // namespace
}  // namespace vtl::lnx
