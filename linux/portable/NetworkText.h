#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "sampling/NetworkRates.h"

// One network interface of /sys/class/net as a row of the interface table
// the shared network rules take: the kernel's interface index and name,
// operstate, carrier and speed, with the byte counters of /proc/net/dev.

namespace vtl::lnx {

// The contents of the interface's files, as read (empty when unreadable).
struct NetClassFiles {
    std::string name;
    std::string ifindex;
    std::string operstate;  // "up", "down", "unknown", "dormant", ...
    // Read only when the operstate is undecided (see operstateUndecided).
    std::string carrier;    // "1" with a link; unreadable while the interface is down
    std::string flags;      // "0x1003"; bit 0 is IFF_UP
    std::string speed;      // Mbit/s; "-1" or unreadable when the driver does not know
};

// An interface's byte counters as /proc/net/dev gives them.
struct NetDevCounters {
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};
using NetDevTable = std::map<std::string, NetDevCounters, std::less<>>;  // by interface name

// Every interface's counters from the text of /proc/net/dev (two heading
// lines, then "name: receive columns, transmit columns"); malformed lines
// are left out.
NetDevTable parseNetDev(std::string_view text);

// Up means operationally up, which includes having a link. Loopback and
// many virtual interfaces never report an operstate ("unknown"); for them
// the administrative up flag together with a carrier counts as up. Without
// `counters` (an interface /proc/net/dev does not list) the counters are
// not read.
sampling::InterfaceRow interfaceRowFrom(const NetClassFiles& files, const NetDevCounters* counters);

// Whether the operstate leaves the question to the flags and carrier.
bool operstateUndecided(std::string_view operstate);

}  // namespace vtl::lnx
