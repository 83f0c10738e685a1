#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/TelemetryRecords.h"

// Reading the zones of a thermal query issued to return at once: the query
// call itself only starts the work, so a provider's refusal (no thermal zones
// on this board, or a user who may not read them) arrives from the first
// fetch of a result object instead.

namespace vtl::win {

// The result codes a fetch may answer without failing. Anything else (a
// negative code such as not supported or access denied) fails the query.
inline constexpr std::int32_t kFetchNoError = 0;        // WBEM_S_NO_ERROR
inline constexpr std::int32_t kFetchFalse = 1;          // WBEM_S_FALSE: fewer objects than asked for
inline constexpr std::int32_t kFetchTimedOut = 0x40004;  // WBEM_S_TIMEDOUT

// One fetch of at most one result object.
struct ZoneFetch {
    std::int32_t result = kFetchNoError;
    std::uint32_t returned = 0;                // objects delivered: only this tells whether one came
    std::optional<std::int32_t> tenthsKelvin;  // that object's reading, when it has a usable one
};

struct ZoneQueryResult {
    std::vector<ThermalSensor> sensors;
    std::optional<std::int32_t> failure;  // the failing fetch's result code
};

// Fetches until a fetch delivers no object, numbering the usable zones in
// order. A fetch that fails ends the read with its code and no sensors: the
// query as a whole failed.
ZoneQueryResult readThermalZones(const std::function<ZoneFetch()>& fetchNext);

}  // namespace vtl::win
