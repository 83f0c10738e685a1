#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/SystemSnapshot.h"

namespace vtl {

// How many sockets each process holds, as the Processes table shows and
// sorts them.
class ProcessSocketCounts {
public:
    ProcessSocketCounts() = default;
    explicit ProcessSocketCounts(const SystemSnapshot& snapshot);

    // -1 when not known: the socket list was not read, or the process's
    // sockets are hidden from this user.
    int countOf(std::uint32_t pid) const;

private:
    bool listed_ = false;
    std::unordered_map<std::uint32_t, int> counts_;
    std::vector<std::uint32_t> hidden_;  // ascending
};

}  // namespace vtl
