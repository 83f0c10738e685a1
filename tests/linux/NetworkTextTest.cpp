#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"loopback: operstate unknown, up flag and carrier", {"lo", "1\n", "unknown\n", "1\n", "0x9\n", "", "5\n", "5\n"},
         true, 0},
        {"wired link at 1 Gbit/s", {"eno1", "2", "up", "1", "0x1003", "1000\n", "100", "200"}, true, 1'000'000'000},
        {"cable out", {"enp0s31f6", "2", "down", "0", "0x1003", "-1", "0", "0"}, false, 0},
        {"interface down: carrier unreadable", {"eno2", "3", "down", "", "0x1002", "", "0", "0"}, false, 0},
        {"unknown operstate but administratively down", {"ifb0", "3", "unknown", "1", "0x82", "", "0", "0"}, false, 0},
        {"wireless, no speed file", {"wlp2s0", "3", "up", "1", "0x1003", "", "7", "9"}, true, 0},
        {"tunnel up without a carrier", {"tun0", "5", "unknown", "0", "0x1091", "", "0", "0"}, false, 0},
        {"dormant (waiting for 802.1X)", {"wlan0", "4", "dormant", "1", "0x1003", "", "0", "0"}, false, 0},
    };
    for (const Case& c : cases) {
        const sampling::InterfaceRow row = interfaceRowFrom(c.files);
        const bool up = row.operationallyUp && row.mediaConnected;
        EXPECT_EQ(up, c.isUp) << c.what;
        EXPECT_EQ(row.transmitLinkSpeedBitsPerSec, c.speedBits) << c.what;
        EXPECT_EQ(row.alias, c.files.name) << c.what;
        EXPECT_FALSE(row.isFilter) << c.what;
    }
    const sampling::InterfaceRow eno1 = interfaceRowFrom({"eno1", "2", "up", "1", "0x1003", "10000", "88123312211",
                                                     "120991827731"});
    EXPECT_EQ(eno1.index, 2u);
    EXPECT_EQ(eno1.receivedBytes, 88123312211u);
    EXPECT_EQ(eno1.sentBytes, 120991827731u);
}

}  // namespace
}  // namespace vtl::lnx
