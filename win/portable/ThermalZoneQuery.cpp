/*
 * Drains a thermal query one fetch at a time, passing each delivered object to
 * `appendThermalZone`.
 */
#include "win/portable/ThermalZoneQuery.h"

#include "win/portable/ThermalConversion.h"

namespace vtl::win {
namespace {

bool fetchFailed(std::int32_t result) {
    return result != kFetchNoError && result != kFetchFalse && result != kFetchTimedOut;
}

}  // namespace

ZoneQueryResult readThermalZones(const std::function<ZoneFetch()>& fetchNext) {
    ZoneQueryResult result;
    for (;;) {
        const ZoneFetch fetch = fetchNext();
        // Tested before the count; sensors gathered so far are dropped.
        if (fetchFailed(fetch.result)) return {{}, fetch.result};
        // A timeout that delivers nothing also ends the read.
        if (fetch.returned == 0) return result;
        appendThermalZone(result.sensors, fetch.tenthsKelvin);
    }
}

}  // namespace vtl::win
