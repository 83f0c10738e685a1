#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "sampling/NetworkRates.h"

// Network sampling over the interface table and the adapter address list.
// Used only on the collector thread; the byte counters of each call are kept
// for the rates of the next one.

namespace vtl::win {

class NetworkSamplerWin {
public:
    // Every interface except filter interfaces, in table order. Rates are
    // Unavailable on the first call and for an interface new since the
    // previous one.
    std::vector<NetworkInterfaceMetrics> sample();

private:
    sampling::NetworkRateState state_;
};

// Unicast address texts by IPv4 interface index, in adapter order (a later
// adapter with the same index replaces an earlier one's list). The address
// list is read into a buffer of `initialBufferBytes`, grown when the system
// asks for more, three attempts at most; empty when every attempt fails.
std::map<std::uint32_t, std::vector<std::string>> adapterAddressesByIndex(std::uint32_t initialBufferBytes = 16384);

}  // namespace vtl::win
