#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/ConnectionInfo.h"

// Per-process TCP rates from per-socket byte counts: each socket's growth
// since the previous pass (all of it for a socket that opened since), summed
// by owner and divided by the time between the passes. Used by the
// collector thread alone.

namespace vtl::sampling {

class TcpTrafficMeter {
public:
    // The rates of this pass at monotonic time nowNs. Unavailable on the
    // first pass; NotSupported when the TCP sockets carry no counts.
    TcpTrafficSample measure(const std::vector<ConnectionInfo>& sockets, std::int64_t nowNs);

private:
    struct Counts {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
    };

    std::unordered_map<std::uint64_t, Counts> previous_;  // by socket id
    std::int64_t previousNs_ = 0;
    bool hasPrevious_ = false;
};

}  // namespace vtl::sampling
