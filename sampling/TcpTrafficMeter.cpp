/*
 * Turns running byte totals per socket into rates per process. Each pass builds a fresh table of
 * counts, compares it with the table of the pass before and then replaces it, so closed sockets
 * drop out by themselves. Passes have to come in time order.
 */
#include "sampling/TcpTrafficMeter.h"

#include <map>

namespace vtl::sampling {
namespace {

// What a counter grew by; a smaller count is a new socket under an old id.
std::uint64_t growth(std::uint64_t now, std::uint64_t before) { return now >= before ? now - before : now; }

}  // namespace

TcpTrafficSample TcpTrafficMeter::measure(const std::vector<ConnectionInfo>& sockets, std::int64_t nowNs) {
    std::unordered_map<std::uint64_t, Counts> current;
    std::map<std::uint32_t, Counts> moved;  // by pid, ascending
    bool anyTcp = false;
    for (const ConnectionInfo& socket : sockets) {
        if (socket.protocol != TransportProtocol::Tcp) continue;
        anyTcp = true;
        // `anyTcp` is already set here, so sockets skipped for lack of counts can still lead to
        // NotSupported.
        if (!socket.bytesReceived.available() || !socket.bytesSent.available() || socket.socketId == 0) continue;
        const Counts counts{socket.bytesReceived.value, socket.bytesSent.value};
        // Stored before the owner is checked, so a socket whose pid becomes known later has a
        // baseline.
        current[socket.socketId] = counts;
        if (!socket.pid.available()) continue;
        Counts before;
        if (const auto seen = previous_.find(socket.socketId); seen != previous_.end()) before = seen->second;
        Counts& sum = moved[socket.pid.value];
        sum.received += growth(counts.received, before.received);
        sum.sent += growth(counts.sent, before.sent);
    }
    // Returns with the kept counts and time untouched, so the next rate spans both passes
    // consistently.
    if (anyTcp && current.empty()) return {MetricStatus::NotSupported, {}};

    TcpTrafficSample sample{MetricStatus::Unavailable, {}};
    const double elapsedSeconds = static_cast<double>(nowNs - previousNs_) / 1e9;
    if (hasPrevious_ && elapsedSeconds > 0) {
        sample.status = MetricStatus::Available;
        sample.byPid.reserve(moved.size());
        for (const auto& [pid, counts] : moved) {
            // Fractions are cut off: 3001 bytes in 2 s give 1500.
            sample.byPid.push_back({pid, static_cast<std::uint64_t>(static_cast<double>(counts.received) / elapsedSeconds),
                                    static_cast<std::uint64_t>(static_cast<double>(counts.sent) / elapsedSeconds)});
        }
    }
    previous_ = std::move(current);
    previousNs_ = nowNs;
    hasPrevious_ = true;
    return sample;
}

}  // namespace vtl::sampling
