#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/LinuxSources.h"
#include "sampling/NetworkRates.h"

// Network sampling from /sys/class/net, with rates against the previous
// call, and the unicast addresses of getifaddrs. Used only on the collector
// thread.

namespace vtl::lnx {

// Address texts by interface name.
using AddressQuery = std::function<std::map<std::string, std::vector<std::string>>()>;

class NetworkSamplerLinux {
public:
    // `addresses` lists the addresses; getifaddrs by default.
    explicit NetworkSamplerLinux(LinuxSources sources = {}, AddressQuery addresses = {});

    // Every interface in index order; rates Unavailable on the first call.
    std::vector<NetworkInterfaceMetrics> sample();

private:
    LinuxSources sources_;
    AddressQuery addresses_;
    sampling::NetworkRateState state_;
};

// The unicast IPv4 and IPv6 addresses of this machine's interfaces, IPv6
// link-local ones with their scope ("fe80::1%2").
std::map<std::string, std::vector<std::string>> interfaceAddresses();

}  // namespace vtl::lnx
