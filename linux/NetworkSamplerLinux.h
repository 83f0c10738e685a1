#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"
#include "linux/portable/NetworkText.h"
#include "sampling/NetworkRates.h"

// Network sampling from /sys/class/net, with rates against the previous
// call from the counters of /proc/net/dev, and the unicast addresses of
// getifaddrs. The counters of every interface come from that one file, kept
// open: a file per interface would hold hundreds of descriptors on a host
// with many virtual interfaces. Used only on the collector thread.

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
    // An interface as the last scan found it.
    struct ScannedInterface {
        NetClassFiles attributes;
        bool isVirtual;
    };
    // State, speed, addresses and the interface list change seldom; they
    // are read every 5 s, the counters at every pass.
    static constexpr std::int64_t kScanIntervalNs = 5'000'000'000;
    void scan(std::int64_t nowNs);

    LinuxSources sources_;
    AddressQuery addresses_;
    sampling::NetworkRateState state_;
    std::vector<ScannedInterface> interfaces_;
    KeptFile netDev_;
    std::string text_;
    std::map<std::string, std::vector<std::string>> addressesByName_;
    std::int64_t scannedNs_ = 0;
    bool scanned_ = false;
};

// The unicast IPv4 and IPv6 addresses of this machine's interfaces, IPv6
// link-local ones with their scope ("fe80::1%2").
std::map<std::string, std::vector<std::string>> interfaceAddresses();

}  // namespace vtl::lnx
