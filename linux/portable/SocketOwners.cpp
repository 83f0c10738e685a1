/*
 * Reads the inode out of a descriptor link and, by looking each socket's inode up in the owner
 * map, fills in its pid or the reason it has none.
 */
#include "linux/portable/SocketOwners.h"

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

std::optional<std::uint64_t> socketInodeOfLink(std::string_view link) {
    constexpr std::string_view prefix = "socket:[";
    if (link.size() <= prefix.size() + 1 || link.substr(0, prefix.size()) != prefix || link.back() != ']') {
        return std::nullopt;
    }
    const std::string_view digits = link.substr(prefix.size(), link.size() - prefix.size() - 1);
    // unsignedFrom tolerates surrounding whitespace, so the digits are checked first: "socket:[
    // 12]" is refused.
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return unsignedFrom(digits);
}

void attributeOwners(std::vector<ConnectionInfo>& sockets, const SocketOwners& owners) {
    for (ConnectionInfo& socket : sockets) {
        // Inode 0 means no inode, so it skips the lookup and ends as Unavailable even when some
        // processes were denied.
        const auto held = socket.socketId == 0 ? owners.pidByInode.end() : owners.pidByInode.find(socket.socketId);
        if (held != owners.pidByInode.end()) {
            socket.pid = MetricValue<std::uint32_t>::of(held->second);
        } else if (socket.socketId != 0 && !owners.deniedPids.empty()) {
            socket.pid = MetricValue<std::uint32_t>::missing(MetricStatus::PermissionDenied);
        } else {
            socket.pid = MetricValue<std::uint32_t>::missing(MetricStatus::Unavailable);
        }
    }
}

}  // namespace vtl::lnx
