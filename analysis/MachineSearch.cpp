#include "analysis/MachineSearch.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "analysis/EndpointQuery.h"
#include "core/EndpointText.h"

namespace vtl {
namespace {

// What the C library's tolower does in the "C" locale, which the program
// never leaves; done by hand so that the per-byte call and its locale lookup
// stay out of the loop that runs over every name in the snapshot.
char lowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lowers `text` into `scratch` and ranks it. The one buffer serves every
// string of a search, so a call does not allocate per examined name.
int rankOf(const std::string& text, const std::string& loweredQuery, std::string& scratch) {
    if (loweredQuery.size() > text.size()) return -1;
    scratch.assign(text);
    for (char& c : scratch) c = lowerByte(c);
    return matchRank(scratch, loweredQuery);
}

// A match before its row is built: the rank, the title to sort by and where
// the item is. Only the hits that survive the limit get their strings made,
// so a query that matches every process costs no allocation per process.
struct Candidate {
    int rank;
    SearchHitKind kind;
    std::string_view title;
    std::size_t index;     // into the list of its kind; for a volume, its disk
    std::size_t subIndex;  // the volume within the disk
};

bool ranksBefore(const Candidate& a, const Candidate& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.title < b.title;  // byte order of the title as stored; a prefix sorts first
}

SearchHit makeHit(const SystemSnapshot& snapshot, const Candidate& found) {
    SearchHit hit;
    hit.kind = found.kind;
    hit.title = std::string(found.title);
    hit.rank = found.rank;
    switch (found.kind) {
        case SearchHitKind::ProcessHit: {
            const ProcessInfo& process = snapshot.processes[found.index];
            hit.key = std::to_string(process.pid);
            hit.subtitle = "process - pid " + hit.key;
            if (knownSuspended(process.suspension)) {
                hit.subtitle += " - " + std::string(suspensionName(process.suspension.value));
            }
            if (!process.imagePath.empty()) hit.subtitle += " - " + process.imagePath;
            break;
        }
        case SearchHitKind::ServiceHit: {
            const ServiceInfo& service = snapshot.services[found.index];
            hit.key = service.name;
            hit.subtitle = "service - " + service.state;
            break;
        }
        case SearchHitKind::StartupHit: {
            const StartupItem& item = snapshot.startupItems[found.index];
            hit.key = item.id;
            hit.subtitle = "startup item - " + item.location;
            break;
        }
        case SearchHitKind::DiskHit:
            hit.key = snapshot.storage[found.index].id;
            hit.subtitle = "physical disk";
            break;
        case SearchHitKind::VolumeHit: {
            const VolumeMetrics& volume = snapshot.storage[found.index].volumes[found.subIndex];
            hit.key = volume.mountPoint;
            hit.subtitle = "volume - " + volume.fileSystem;
            break;
        }
        case SearchHitKind::InterfaceHit: {
            const NetworkInterfaceMetrics& link = snapshot.network[found.index];
            hit.key = link.id;
            hit.subtitle = link.isUp ? "network interface - up" : "network interface - down";
            break;
        }
        case SearchHitKind::ConnectionHit: {
            const ConnectionInfo& socket = snapshot.connections[found.index];
            hit.subtitle = connectionLine(socket);
            if (socket.pid.available()) {
                hit.key = std::to_string(socket.pid.value);
                hit.subtitle += " - pid " + hit.key;
            } else {
                hit.subtitle += " - owner not known";
            }
            break;
        }
    }
    return hit;
}

bool isUnspecified(const SocketEndpoint& endpoint) {
    const std::size_t length = endpoint.ipv6 ? 16 : 4;
    return std::all_of(endpoint.address.begin(), endpoint.address.begin() + static_cast<std::ptrdiff_t>(length),
                       [](std::uint8_t b) { return b == 0; });
}

// A local endpoint bound to every address on the queried port holds the
// queried address too; without a port, a wildcard says nothing of it.
bool matches(const SocketEndpoint& endpoint, const EndpointQuery& query, bool local) {
    if (query.port && endpoint.port != *query.port) return false;
    if (query.address.empty()) return true;
    if (local && query.port && isUnspecified(endpoint)) return true;
    return formatAddress(endpoint) == query.address;
}

// 0 a socket listening there, 1 a connection from there, 2 one to there; -1 none.
int socketRank(const ConnectionInfo& socket, const EndpointQuery& query) {
    if (matches(socket.local, query, true)) return isListening(socket) ? 0 : 1;
    const bool hasPeer = socket.remote.port != 0;
    return hasPeer && matches(socket.remote, query, false) ? 2 : -1;
}

// One hit per owning process, for its best socket; one per socket whose owner
// is not known, titled as such.
void addConnectionCandidates(const SystemSnapshot& snapshot, const EndpointQuery& query,
                             std::vector<Candidate>& found, std::deque<std::string>& madeTitles) {
    std::unordered_map<std::uint32_t, std::size_t> candidateOfPid;
    std::unordered_map<std::uint32_t, std::string_view> nameOfPid;
    for (const ProcessInfo& process : snapshot.processes) nameOfPid.emplace(process.pid, process.name);
    for (std::size_t i = 0; i < snapshot.connections.size(); ++i) {
        const ConnectionInfo& socket = snapshot.connections[i];
        const int rank = socketRank(socket, query);
        if (rank < 0) continue;
        if (!socket.pid.available()) {
            const char* owner = socket.pid.status == MetricStatus::PermissionDenied ? "(another user's process)"
                                                                                    : "(owner not known)";
            found.push_back({rank, SearchHitKind::ConnectionHit, owner, i, 0});
            continue;
        }
        const std::uint32_t pid = socket.pid.value;
        const auto [known, added] = candidateOfPid.emplace(pid, found.size());
        if (!added) {
            Candidate& kept = found[known->second];
            if (rank < kept.rank) {
                kept.rank = rank;
                kept.index = i;
            }
            continue;
        }
        const auto named = nameOfPid.find(pid);
        std::string_view title = named != nameOfPid.end() ? named->second : std::string_view();
        if (title.empty()) title = madeTitles.emplace_back("(pid " + std::to_string(pid) + ")");
        found.push_back({rank, SearchHitKind::ConnectionHit, title, i, 0});
    }
}

}  // namespace

std::string lowerAscii(const std::string& text) {
    std::string lowered(text);
    for (char& c : lowered) c = lowerByte(c);
    return lowered;
}

int matchRank(const std::string& loweredText, const std::string& loweredQuery) {
    if (loweredQuery.empty() || loweredQuery.size() > loweredText.size()) return -1;
    const std::size_t at = std::string_view(loweredText).find(loweredQuery);
    if (at == std::string_view::npos) return -1;
    if (at > 0) return 2;
    return loweredText.size() == loweredQuery.size() ? 0 : 1;
}

std::vector<SearchHit> searchMachine(const SystemSnapshot& snapshot, const std::string& query,
                                     std::size_t limit) {
    const std::string q = lowerAscii(query);
    if (q.empty()) return {};
    std::string scratch;
    std::vector<Candidate> found;
    std::deque<std::string> madeTitles;  // titles that are not a stored name; stable addresses

    for (std::size_t i = 0; i < snapshot.processes.size(); ++i) {
        const ProcessInfo& process = snapshot.processes[i];
        if (process.pid <= 4 && process.name.empty()) continue;  // Idle and System
        int rank = rankOf(process.name, q, scratch);
        if (rank < 0) {
            // A match in the path ranks one step below the same match in the name.
            const int pathRank = rankOf(process.imagePath, q, scratch);
            if (pathRank < 0) continue;
            rank = pathRank + 1;
        }
        std::string_view title = process.name;
        if (title.empty()) title = madeTitles.emplace_back("(pid " + std::to_string(process.pid) + ")");
        found.push_back({rank, SearchHitKind::ProcessHit, title, i, 0});
    }

    for (std::size_t i = 0; i < snapshot.services.size(); ++i) {
        const ServiceInfo& service = snapshot.services[i];
        int rank = rankOf(service.name, q, scratch);
        if (rank < 0) rank = rankOf(service.displayName, q, scratch);
        if (rank >= 0) found.push_back({rank, SearchHitKind::ServiceHit, service.name, i, 0});
    }

    for (std::size_t i = 0; i < snapshot.startupItems.size(); ++i) {
        const StartupItem& item = snapshot.startupItems[i];
        int rank = rankOf(item.name, q, scratch);
        if (rank < 0) rank = rankOf(item.command, q, scratch);
        if (rank >= 0) found.push_back({rank, SearchHitKind::StartupHit, item.name, i, 0});
    }

    for (std::size_t i = 0; i < snapshot.storage.size(); ++i) {
        const DiskMetrics& disk = snapshot.storage[i];
        // A disk number is a bare digit that turns up inside many other names,
        // so even an exact match ranks like a match further in.
        if (rankOf(disk.id, q, scratch) >= 0) {
            found.push_back({2, SearchHitKind::DiskHit, madeTitles.emplace_back("Disk " + disk.id), i, 0});
        }
        for (std::size_t v = 0; v < disk.volumes.size(); ++v) {
            const int rank = rankOf(disk.volumes[v].mountPoint, q, scratch);
            if (rank >= 0) found.push_back({rank, SearchHitKind::VolumeHit, disk.volumes[v].mountPoint, i, v});
        }
    }

    for (std::size_t i = 0; i < snapshot.network.size(); ++i) {
        const int rank = rankOf(snapshot.network[i].name, q, scratch);
        if (rank >= 0) found.push_back({rank, SearchHitKind::InterfaceHit, snapshot.network[i].name, i, 0});
    }

    if (const auto endpoint = endpointQueryOf(query)) addConnectionCandidates(snapshot, *endpoint, found, madeTitles);

    const std::size_t kept = std::min(limit, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), ranksBefore);
    std::vector<SearchHit> hits;
    hits.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) hits.push_back(makeHit(snapshot, found[i]));
    return hits;
}

}  // namespace vtl
