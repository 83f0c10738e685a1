#pragma once

#include <string>
#include <string_view>

#include "sampling/NetworkRates.h"

// One network interface of /sys/class/net as a row of the interface table
// the shared network rules take: the kernel's interface index and name, the
// byte counters, operstate, carrier and speed.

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
    std::string rxBytes;
    std::string txBytes;
};

// Up means operationally up, which includes having a link. Loopback and
// many virtual interfaces never report an operstate ("unknown"); for them
// the administrative up flag together with a carrier counts as up.
sampling::InterfaceRow interfaceRowFrom(const NetClassFiles& files);

// Whether the operstate leaves the question to the flags and carrier.
bool operstateUndecided(std::string_view operstate);

}  // namespace vtl::lnx
