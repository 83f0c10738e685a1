/*
 * Joins interface attributes, addresses and traffic counters into one record per interface.
 * sample() is the way in: it lets scan() refresh interfaces_ and addressesByName_ when they are
 * missing or old, reads the counter table on each call, and matches counters to interfaces by
 * name. The sorted rows then go to networkRecords along with state_, which lives on from call to
 * call. The first scan has to come before the rest of sample(), which works only from what scan()
 * stored.
 */
#include "linux/NetworkSamplerLinux.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/portable/NetworkText.h"

namespace vtl::lnx {

namespace {

// Expects an AF_INET or AF_INET6 address: whatever is not AF_INET is read as sockaddr_in6, so the
// caller filters the families first. A failed conversion gives an empty string.
std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN + IF_NAMESIZE + 2] = {};
    if (address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr) return {};
        return text;
    }
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text) == nullptr) return {};
    std::string result = text;
    if (ipv6->sin6_scope_id != 0) result += "%" + std::to_string(ipv6->sin6_scope_id);
    return result;
}

}  // namespace

std::map<std::string, std::vector<std::string>> interfaceAddresses() {
    std::map<std::string, std::vector<std::string>> byName;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        Logger::instance().log(LogLevel::DEBUG, "network", "getifaddrs failed");
        return byName;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs also lists interfaces that have no address, with a null ifa_addr; they must
        // be skipped before the family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        std::string text = addressText(entry->ifa_addr);
        if (!text.empty()) byName[entry->ifa_name].push_back(std::move(text));
    }
    ::freeifaddrs(list);
    return byName;
}

// sources_ is declared before netDev_, so it is ready when the path is built from it. An empty
// query falls back to interfaceAddresses.
NetworkSamplerLinux::NetworkSamplerLinux(LinuxSources sources, AddressQuery addresses)
    : sources_(std::move(sources)),
      addresses_(addresses ? std::move(addresses) : AddressQuery(&interfaceAddresses)),
      netDev_(sources_.proc("net/dev"), KeptFile::Generated::ByRecord) {}

void NetworkSamplerLinux::scan(std::int64_t nowNs) {
    const std::string classNet = sources_.sys("class/net");
    interfaces_.clear();
    for (const std::string& name : directoryEntries(classNet)) {
        const std::string directory = classNet + "/" + name;
        auto file = [&](const char* relative) { return readGeneratedText(directory + "/" + relative).value_or(""); };
        ScannedInterface kept{{}, false};
        NetClassFiles& files = kept.attributes;
        files.name = name;
        files.ifindex = file("ifindex");
        if (files.ifindex.empty()) continue;  // not an interface directory
        files.operstate = file("operstate");
        // Flags and carrier cost two more reads, made only when operstate alone does not settle
        // the state.
        if (operstateUndecided(files.operstate)) {
            files.flags = file("flags");
            files.carrier = file("carrier");
        }
        files.speed = file("speed");
        // Hardware has a device behind it; loopback, bridges, veth and tun do not.
        struct stat device {};
        kept.isVirtual = ::lstat((directory + "/device").c_str(), &device) != 0;
        interfaces_.push_back(std::move(kept));
    }
    addressesByName_ = addresses_();
    scannedNs_ = nowNs;
    scanned_ = true;
}

std::vector<NetworkInterfaceMetrics> NetworkSamplerLinux::sample() {
    const std::int64_t now = sources_.steadyNs();
    // scanned_ forces the first scan even if the clock still reads under 5 s. After a scan at 8 s,
    // a call at 12 s reuses it and one at 13 s scans again.
    if (!scanned_ || now - scannedNs_ >= kScanIntervalNs) scan(now);
    // An interface the table does not list (removed since the scan) has no
    // counters: its rates read Unavailable until the next scan drops it.
    const NetDevTable counters = netDev_.read(text_) == 0 ? parseNetDev(text_) : NetDevTable{};
    std::vector<sampling::InterfaceRow> rows;
    std::set<std::string> virtualNames;
    for (const ScannedInterface& kept : interfaces_) {
        const auto listed = counters.find(kept.attributes.name);
        rows.push_back(interfaceRowFrom(kept.attributes, listed == counters.end() ? nullptr : &listed->second));
        if (kept.isVirtual) virtualNames.insert(kept.attributes.name);
    }
    std::sort(rows.begin(), rows.end(),
              [](const sampling::InterfaceRow& a, const sampling::InterfaceRow& b) { return a.index < b.index; });

    std::map<std::uint32_t, std::vector<std::string>> addressesByIndex;
    for (const sampling::InterfaceRow& row : rows) {
        // An interface without addresses gets no entry here, rather than an empty one.
        if (auto found = addressesByName_.find(row.alias); found != addressesByName_.end()) {
            addressesByIndex[row.index] = found->second;
        }
    }
    std::vector<NetworkInterfaceMetrics> records = sampling::networkRecords(rows, addressesByIndex, now, state_);
    // The attributes handed on do not carry the virtual flag, so it is joined to the finished
    // records by name.
    for (NetworkInterfaceMetrics& record : records) record.isVirtual = virtualNames.contains(record.name);
    return records;
}

}  // namespace vtl::lnx
