#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ConnectionInfo.h"

// Which process holds which socket. A socket is known to its processes only
// as a descriptor whose link reads "socket:[INODE]"; the socket tables name
// the same inode. A process whose descriptor folder refuses to be read
// (another user's) hides its sockets: they are owned, but not by a process
// this user may name.

namespace vtl::lnx {

// The inode of a descriptor link "socket:[12345]"; nothing for any other link.
std::optional<std::uint64_t> socketInodeOfLink(std::string_view link);

struct SocketOwners {
    std::unordered_map<std::uint64_t, std::uint32_t> pidByInode;  // the first process seen holding it
    std::vector<std::uint32_t> deniedPids;  // whose descriptor folders refused to be read, ascending
};

// Gives each socket its owner: the pid holding its inode; PermissionDenied
// when no readable process holds it but some processes could not be read;
// Unavailable when no process holds it (a socket in TIME_WAIT has inode 0,
// and a process may have ended between the two reads).
void attributeOwners(std::vector<ConnectionInfo>& sockets, const SocketOwners& owners);

}  // namespace vtl::lnx
