#include "analysis/MachineSearch.h"

#include <algorithm>
#include <string_view>
#include <utility>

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

SearchHit makeHit(SearchHitKind kind, std::string key, std::string title, std::string subtitle,
                  int rank) {
    return SearchHit{kind, std::move(key), std::move(title), std::move(subtitle), rank};
}

bool ranksBefore(const SearchHit& a, const SearchHit& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.title < b.title;  // byte order; a prefix sorts first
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
    std::vector<SearchHit> hits;
    if (q.empty()) return hits;
    std::string scratch;

    for (const ProcessInfo& process : snapshot.processes) {
        if (process.pid <= 4 && process.name.empty()) continue;  // Idle and System
        int rank = rankOf(process.name, q, scratch);
        if (rank < 0) {
            // A match in the path ranks one step below the same match in the name.
            const int pathRank = rankOf(process.imagePath, q, scratch);
            if (pathRank < 0) continue;
            rank = pathRank + 1;
        }
        const std::string pid = std::to_string(process.pid);
        std::string title = process.name.empty() ? "(pid " + pid + ")" : process.name;
        std::string subtitle = "process - pid " + pid;
        if (!process.imagePath.empty()) subtitle += " - " + process.imagePath;
        hits.push_back(makeHit(SearchHitKind::ProcessHit, pid, std::move(title), std::move(subtitle), rank));
    }

    for (const ServiceInfo& service : snapshot.services) {
        int rank = rankOf(service.name, q, scratch);
        if (rank < 0) rank = rankOf(service.displayName, q, scratch);
        if (rank < 0) continue;
        hits.push_back(makeHit(SearchHitKind::ServiceHit, service.name, service.name,
                               "service - " + service.state, rank));
    }

    for (const StartupItem& item : snapshot.startupItems) {
        int rank = rankOf(item.name, q, scratch);
        if (rank < 0) rank = rankOf(item.command, q, scratch);
        if (rank < 0) continue;
        hits.push_back(makeHit(SearchHitKind::StartupHit, item.id, item.name,
                               "startup item - " + item.location, rank));
    }

    for (const DiskMetrics& disk : snapshot.storage) {
        // A disk number is a bare digit that turns up inside many other names,
        // so even an exact match ranks like a match further in.
        if (rankOf(disk.id, q, scratch) >= 0) {
            hits.push_back(makeHit(SearchHitKind::DiskHit, disk.id, "Disk " + disk.id, "physical disk", 2));
        }
        for (const VolumeMetrics& volume : disk.volumes) {
            const int rank = rankOf(volume.mountPoint, q, scratch);
            if (rank < 0) continue;
            hits.push_back(makeHit(SearchHitKind::VolumeHit, volume.mountPoint, volume.mountPoint,
                                   "volume - " + volume.fileSystem, rank));
        }
    }

    for (const NetworkInterfaceMetrics& link : snapshot.network) {
        const int rank = rankOf(link.name, q, scratch);
        if (rank < 0) continue;
        hits.push_back(makeHit(SearchHitKind::InterfaceHit, link.id, link.name,
                               link.isUp ? "network interface - up" : "network interface - down", rank));
    }

    if (hits.size() > limit) {
        std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(limit), hits.end(),
                          ranksBefore);
        hits.resize(limit);
    } else {
        std::sort(hits.begin(), hits.end(), ranksBefore);
    }
    return hits;
}

}  // namespace vtl
