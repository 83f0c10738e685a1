#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/MetricValue.h"
#include "core/TelemetryRecords.h"
#include "sampling/CounterTotal.h"

// The network sampling rules over plain numbers: one row per entry of the
// interface table as the system reports it, the address texts by interface
// index, and the counters kept from the previous call. The Windows sampler
// reads the tables; everything it decides from them lives here.

namespace vtl::sampling {

// The fields of one interface-table row that the records are built from.
struct InterfaceRow {
    std::uint32_t index = 0;
    std::string alias;  // UTF-8, may be empty
    bool isFilter = false;
    bool operationallyUp = false;
    bool mediaConnected = false;
    std::uint64_t transmitLinkSpeedBitsPerSec = 0;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
    bool countersRead = true;  // false when the byte counters could not be read
};

// An interface's byte counters as kept from one call to the next.
struct InterfaceCounters {
    std::uint32_t index = 0;
    CounterTotal received;
    CounterTotal sent;
    bool readLastCall = true;  // false: the readings are older than the last call, no rate from them
};

// What one call leaves for the next, owned by the sampler.
struct NetworkRateState {
    bool hasPrevious = false;
    std::int64_t previousTimeNs = 0;
    std::vector<InterfaceCounters> previousCounters;
};

// Bytes per second between two readings of a byte counter. A counter that
// went backwards (adapter reset, driver reload) counts as no traffic.
std::uint64_t counterRate(std::uint64_t previous, std::uint64_t current, double elapsedSeconds);

// Megabits per second, rounded down; a speed of 0 means the interface does
// not report one.
MetricValue<std::uint64_t> linkSpeedMbps(std::uint64_t bitsPerSecond);

// The records for one call, in table order, filter interfaces left out.
// Rates are measured against `state` and `state` is replaced by this call's
// counters and time. The byte totals run on from the interface's previous
// totals; an interface seen for the first time starts from its counters.
std::vector<NetworkInterfaceMetrics> networkRecords(
    const std::vector<InterfaceRow>& rows,
    const std::map<std::uint32_t, std::vector<std::string>>& addressesByIndex, std::int64_t nowNs,
    NetworkRateState& state);

}  // namespace vtl::sampling
