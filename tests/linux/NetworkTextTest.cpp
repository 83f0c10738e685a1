/*
 * Checks the two halves of a network interface reading: the per-interface text files that give
 * state and link speed, and the table of byte counters. interfaceRowFrom joins them, taking the
 * counters by pointer so that an interface without a table row can still be described. Texts
 * appear with and without a trailing newline, and both forms must parse alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "linux/portable/NetworkText.h"

namespace vtl::lnx {
namespace {

TEST(NetworkTextTest, InterfaceRows) {
    struct Case {
        const char* what;
        NetClassFiles files;
        bool isUp;
        std::uint64_t speedBits;
    };
    // The files are given as name, index, operstate, carrier, flags and speed. The lowest flag bit
    // is the administrative up flag: it is set in 0x1003 and clear in 0x1002 and 0x82.
    const Case cases[] = {
        {"loopback: operstate unknown, up flag and carrier", {"lo", "1\n", "unknown\n", "1\n", "0x9\n", ""},
         true, 0},
        {"wired link at 1 Gbit/s", {"eno1", "2", "up", "1", "0x1003", "1000\n"}, true, 1'000'000'000},
        {"cable out", {"enp0s31f6", "2", "down", "0", "0x1003", "-1"}, false, 0},
        {"interface down: carrier unreadable", {"eno2", "3", "down", "", "0x1002", ""}, false, 0},
        {"unknown operstate but administratively down", {"ifb0", "3", "unknown", "1", "0x82", ""}, false, 0},
        {"wireless, no speed file", {"wlp2s0", "3", "up", "1", "0x1003", ""}, true, 0},
        {"tunnel up without a carrier", {"tun0", "5", "unknown", "0", "0x1091", ""}, false, 0},
        {"dormant (waiting for 802.1X)", {"wlan0", "4", "dormant", "1", "0x1003", ""}, false, 0},
    };
    for (const Case& c : cases) {
        const sampling::InterfaceRow row = interfaceRowFrom(c.files, nullptr);
        // An interface counts as up only if both fields hold. The tunnel has its up flag set but
        // carrier 0, so it is not up.
        const bool up = row.operationallyUp && row.mediaConnected;
        EXPECT_EQ(up, c.isUp) << c.what;
        // The speed text is in megabits, so 1000 becomes 1000000000 bits per second; -1 or an
        // empty text becomes 0.
        EXPECT_EQ(row.transmitLinkSpeedBitsPerSec, c.speedBits) << c.what;
        EXPECT_EQ(row.alias, c.files.name) << c.what;
        EXPECT_FALSE(row.isFilter) << c.what;
        // A null counters pointer must leave this false, so that unread counters are not mistaken
        // for zero traffic.
        EXPECT_FALSE(row.countersRead) << c.what;
    }
    const NetDevCounters counters{88123312211, 120991827731};
    const sampling::InterfaceRow eno1 = interfaceRowFrom({"eno1", "2", "up", "1", "0x1003", "10000"}, &counters);
    EXPECT_EQ(eno1.index, 2u);
    EXPECT_TRUE(eno1.countersRead);
    EXPECT_EQ(eno1.receivedBytes, 88123312211u);
    EXPECT_EQ(eno1.sentBytes, 120991827731u);
}

TEST(NetworkTextTest, NetDevCounters) {
    // After the colon, the first column is bytes received and the ninth is bytes sent. The name
    // ends at the colon, not at a space, and may or may not be indented.
    const NetDevTable table = parseNetDev(
        "Inter-|   Receive                                                |  Transmit\n"
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
        "carrier compressed\n"
        "    lo:    3267      29    0    0    0     0          0         0     3267      29    0    0    0     0       0 0\n"
        "  eno1:88123312211 91022113 0 0 0 0 0 0 120991827731 99112331 0 0 0 0 0 0\n"  // no space after the colon
        "veth1a2b3c4:      0       0    0    0    0     0          0         0        0       0    0    0    0     0 0 0\n"
        "  cut: 5 5 0\n"                                                          // too few columns
        "  bad: x 1 0 0 0 0 0 0 7 1 0 0 0 0 0 0\n"                                // not a number
        ": 1 1 0 0 0 0 0 0 1 1 0 0 0 0 0 0\n");                                   // no name
    // The two heading lines and the three malformed rows leave no entry, while an interface with
    // zero traffic is kept. The comparison includes order, so the table must iterate sorted by
    // name.
    const std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> expected = {
        {"eno1", 88123312211u, 120991827731u}, {"lo", 3267u, 3267u}, {"veth1a2b3c4", 0u, 0u}};
    std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> read;
    for (const auto& [name, counters] : table) read.emplace_back(name, counters.receivedBytes, counters.sentBytes);
    EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace vtl::lnx
