/*
 * Checks how a typed port or address is parsed and how it is then matched against the sockets of a
 * snapshot. Small builders turn literals into endpoints, sockets and processes, and machine()
 * assembles them afresh for each search, so the tests share no state. The parsing test stands
 * alone, while the two search tests compare hits by position and so pin their order. Rank 0 is a
 * listener, 1 a socket with the port at its local end, 2 one that matches at its remote end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/EndpointQuery.h"
#include "analysis/MachineSearch.h"

namespace vtl {
namespace {

// Sets only the four bytes and the port; the ipv6 flag keeps its default, which the expected
// dotted texts rely on.
SocketEndpoint v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
    SocketEndpoint endpoint;
    endpoint.address = {a, b, c, d};
    endpoint.port = port;
    return endpoint;
}

ConnectionInfo tcp(SocketEndpoint local, SocketEndpoint remote, TcpState state, MetricValue<std::uint32_t> pid) {
    ConnectionInfo socket;
    socket.local = local;
    socket.remote = remote;
    socket.state = state;
    socket.pid = pid;
    return socket;
}

MetricValue<std::uint32_t> pid(std::uint32_t value) { return MetricValue<std::uint32_t>::of(value); }

ProcessInfo process(std::uint32_t id, std::string name) {
    ProcessInfo info;
    info.pid = id;
    info.name = std::move(name);
    return info;
}

// A web server listening on 8080 with two clients; a client program (named
// after the port, to show a name match does not outrank a listener) with a
// connection to it; a socket of another user's process on 8080 too.
SystemSnapshot machine() {
    SystemSnapshot snapshot;
    snapshot.processes = {process(10, "web"), process(20, "client8080"), process(30, "")};
    // Order matters here: web's established socket stands before its listening one, so the
    // listener has to win by rank and not by coming first.
    snapshot.connections = {
        tcp(v4(192, 0, 2, 10, 51514), v4(203, 0, 113, 5, 443), TcpState::Established, pid(20)),
        tcp(v4(127, 0, 0, 1, 40000), v4(127, 0, 0, 1, 8080), TcpState::Established, pid(20)),
        tcp(v4(127, 0, 0, 1, 8080), v4(127, 0, 0, 1, 40000), TcpState::Established, pid(10)),
        tcp(v4(0, 0, 0, 0, 8080), {}, TcpState::Listen, pid(10)),
        tcp(v4(127, 0, 0, 1, 8080), v4(127, 0, 0, 1, 40001), TcpState::Established, pid(30)),
        tcp(v4(10, 0, 0, 1, 8080), v4(10, 0, 0, 2, 9), TcpState::Established,
            MetricValue<std::uint32_t>::missing(MetricStatus::PermissionDenied)),
    };
    snapshot.connectionsStatus = MetricStatus::Available;
    return snapshot;
}

TEST(ConnectionSearchTest, QueriesThatNameAPortOrAnAddress) {
    // A port of nullopt means the query names an address alone; an empty address means it names a
    // port alone.
    const struct {
        const char* query;
        std::optional<std::uint16_t> port;
        const char* address;
    } endpoints[] = {
        {":8080", 8080, ""},
        {"port 8080", 8080, ""},
        {"PORT  443", 443, ""},
        {"192.0.2.10", std::nullopt, "192.0.2.10"},
        {"192.0.2.10:443", 443, "192.0.2.10"},
        {"2001:DB8::1", std::nullopt, "2001:db8::1"},
        {"[2001:db8::1]:443", 443, "2001:db8::1"},
        {"::1", std::nullopt, "::1"},
    };
    for (const auto& c : endpoints) {
        const auto query = endpointQueryOf(c.query);
        // Must be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(query.has_value()) << c.query;
        EXPECT_EQ(query->port, c.port) << c.query;
        EXPECT_EQ(query->address, c.address) << c.query;
    }
    // Near misses: a bare number could be a name or a pid, 65536 is one more than 16 bits hold,
    // and brackets are refused without a port after them.
    for (const char* notEndpoint : {"8080", ":", ":65536", ":80a", "port", "port x", "svchost", "1.2.3",
                                    "1.2.3.4.5", "1234.1.1.1", "[::1]", "[zz::]:80", "a:b", "c:\\windows"}) {
        EXPECT_FALSE(endpointQueryOf(notEndpoint).has_value()) << notEndpoint;
    }
}

TEST(ConnectionSearchTest, AListenerComesBeforeAConnection) {
    const std::vector<SearchHit> hits = searchMachine(machine(), ":8080", 50);
    // Five of the six sockets have 8080 at one end; web owns two of them, which leaves four hits.
    // The ASSERT also guards the indexing below.
    ASSERT_EQ(hits.size(), 4u);
    // One hit per process, for its best socket: web listens.
    EXPECT_EQ(hits[0].kind, SearchHitKind::ConnectionHit);
    EXPECT_EQ(hits[0].key, "10");
    EXPECT_EQ(hits[0].title, "web");
    EXPECT_EQ(hits[0].subtitle, "listening 0.0.0.0:8080 - pid 10");
    EXPECT_EQ(hits[0].rank, 0);
    // Then connections from the port, a nameless process titled by its pid
    // and another user's socket titled as such.
    EXPECT_EQ(hits[1].title, "(another user's process)");
    // Without a known pid there is nothing to use as a key, so callers can't expect each hit to
    // have one.
    EXPECT_EQ(hits[1].key, "");
    EXPECT_EQ(hits[1].subtitle, "10.0.0.1:8080 -> 10.0.0.2:9 established - owner not known");
    // Pid 30's socket precedes the other user's in the snapshot but follows it here, so hits of
    // equal rank are not in snapshot order.
    EXPECT_EQ(hits[2].title, "(pid 30)");
    EXPECT_EQ(hits[2].rank, 1);
    // Then the client of the port.
    EXPECT_EQ(hits[3].title, "client8080");
    EXPECT_EQ(hits[3].rank, 2);
    EXPECT_EQ(hits[3].subtitle, "127.0.0.1:40000 -> 127.0.0.1:8080 established - pid 20");

    EXPECT_EQ(searchMachine(machine(), "port 8080", 50).size(), 4u);
    EXPECT_TRUE(searchMachine(machine(), ":8081", 50).empty());
}

TEST(ConnectionSearchTest, AddressesFindBothEndsAndTheWildcardListener) {
    // Without a port the address matches whatever the port, here 443 at the remote end. The single
    // hit also shows that the wildcard listener is not reported for an address alone.
    const std::vector<SearchHit> remote = searchMachine(machine(), "203.0.113.5", 50);
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_EQ(remote[0].key, "20");
    EXPECT_EQ(remote[0].rank, 2);

    // A listener on 0.0.0.0:8080 holds 192.0.2.77:8080 too.
    const std::vector<SearchHit> served = searchMachine(machine(), "192.0.2.77:8080", 50);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].title, "web");
    EXPECT_EQ(served[0].rank, 0);
}

}  // namespace
}  // namespace vtl
