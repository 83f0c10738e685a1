/*
 * Checks how a peer address maps to its group: IPv4 stays whole, IPv4-mapped IPv6 becomes plain
 * IPv4, and the other IPv6 addresses keep their upper 64 bits with the rest zeroed.
 */
#include "app/cli/PeerGroup.h"

#include <gtest/gtest.h>

namespace vtl::cli {
namespace {

TEST(PeerGroupTest, IPv4AsItIsIPv6ByItsSlash64) {
    const struct {
        const char* peer;
        const char* group;
    } cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:192.0.2.7", "192.0.2.7"},  // an IPv4 client of a dual-stack socket
        {"2001:db8:1:2::1", "2001:db8:1:2::"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::"},
        {"2001:db8:1:3::1", "2001:db8:1:3::"},
        {"::1", "::"},
        {"fe80::1c2:3ff:fe4d:5e6f", "fe80::"},
    };
    for (const auto& c : cases) {
        // Both sides are parsed, so spelling differences do not matter.
        EXPECT_EQ(peerGroupOf(boost::asio::ip::make_address(c.peer)), boost::asio::ip::make_address(c.group))
            << c.peer;
    }
}

}  // namespace
}  // namespace vtl::cli
