/*
 * Checks the text written for an address, an endpoint and a whole connection. One test runs
 * formatAddress and formatEndpoint over the same table of endpoints. The other fills connections
 * by hand for connectionLine and isListening, and changes the UDP one midway, so its checks must
 * stay in order.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/EndpointText.h"

namespace vtl {
namespace {

// The list must not be longer than the address, because std::copy checks no bounds. Bytes not
// listed keep their default, which v6({}, 443) relies on to read as "::".
SocketEndpoint v4(std::initializer_list<std::uint8_t> bytes, std::uint16_t port) {
    SocketEndpoint endpoint;
    std::copy(bytes.begin(), bytes.end(), endpoint.address.begin());
    endpoint.port = port;
    return endpoint;
}

SocketEndpoint v6(std::initializer_list<std::uint8_t> bytes, std::uint16_t port) {
    SocketEndpoint endpoint = v4(bytes, port);
    endpoint.ipv6 = true;
    return endpoint;
}

TEST(EndpointTextTest, AddressesInTheirShortestForms) {
    // IPv6 groups are two bytes in lower-case hex without leading zeros, so 0x02, 0x1a reads 21a.
    // Brackets keep the port apart from the colons of the address.
    const struct {
        SocketEndpoint endpoint;
        const char* address;
        const char* withPort;
    } cases[] = {
        {v4({192, 0, 2, 10}, 51514), "192.0.2.10", "192.0.2.10:51514"},
        {v4({0, 0, 0, 0}, 8080), "0.0.0.0", "0.0.0.0:8080"},
        {v6({}, 443), "::", "[::]:443"},
        {v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 22), "::1", "[::1]:22"},
        {v6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 443), "2001:db8::1", "[2001:db8::1]:443"},
        // The first of two equally long runs is the one shortened.
        {v6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 1), "2001:db8::1:0:0:1",
         "[2001:db8::1:0:0:1]:1"},
        // A lone zero group stays a zero.
        {v6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, 1), "2001:db8:0:1:1:1:1:1",
         "[2001:db8:0:1:1:1:1:1]:1"},
        {v6({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x1a, 0x2b, 0xff, 0xfe, 0x3c, 0x4d, 0x5e}, 546),
         "fe80::21a:2bff:fe3c:4d5e", "[fe80::21a:2bff:fe3c:4d5e]:546"},
        // IPv4-mapped: the IPv4 address it carries, without brackets.
        {v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1}, 8080), "127.0.0.1", "127.0.0.1:8080"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatAddress(c.endpoint), c.address);
        EXPECT_EQ(formatEndpoint(c.endpoint), c.withPort);
    }
}

TEST(EndpointTextTest, ConnectionLinesSayWhatTheSocketDoes) {
    ConnectionInfo listening;
    listening.local = v4({0, 0, 0, 0}, 8080);
    listening.state = TcpState::Listen;
    ConnectionInfo established;
    established.local = v4({192, 0, 2, 10}, 51514);
    established.remote = v4({203, 0, 113, 5}, 443);
    established.state = TcpState::Established;
    ConnectionInfo udp;
    udp.protocol = TransportProtocol::Udp;
    // The remote end stays at its default, which stands for no peer.
    udp.local = v4({0, 0, 0, 0}, 5353);

    EXPECT_EQ(connectionLine(listening), "listening 0.0.0.0:8080");
    EXPECT_EQ(connectionLine(established), "192.0.2.10:51514 -> 203.0.113.5:443 established");
    EXPECT_EQ(connectionLine(udp), "UDP 0.0.0.0:5353");
    EXPECT_TRUE(isListening(listening));
    EXPECT_FALSE(isListening(established));
    // UDP has no listening state, so a socket without a peer counts as listening, though its line
    // says only "UDP".
    EXPECT_TRUE(isListening(udp));
    // Giving the same socket a peer is enough to end that and to add the arrow to its line.
    udp.remote = v4({192, 0, 2, 1}, 53);
    EXPECT_FALSE(isListening(udp));
    EXPECT_EQ(connectionLine(udp), "UDP 0.0.0.0:5353 -> 192.0.2.1:53");
}

}  // namespace
}  // namespace vtl
