/*
 * Plays scripted fetch results into readThermalZones() and checks when it stops, what it collects
 * and when the whole query counts as failed. The function calls the given callable until a fetch
 * brings no object; that last result code then decides between a normal end and a failure. A
 * failure discards the zones already read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "win/portable/ThermalZoneQuery.h"

namespace vtl::win {
namespace {

// The code has its top bit set and does not fit a positive std::int32_t, so the cast turns it into
// the negative number an HRESULT holds.
constexpr std::int32_t kNotSupported = static_cast<std::int32_t>(0x8004100Cu);  // WBEM_E_NOT_SUPPORTED
constexpr std::int32_t kAccessDenied = static_cast<std::int32_t>(0x80041003u);  // WBEM_E_ACCESS_DENIED

// The middle member is the number of objects returned. It decides whether reading goes on, not the
// result code: an object that comes with kFetchFalse is still used and followed by another fetch.
ZoneFetch zone(std::int32_t result, std::optional<std::int32_t> tenthsKelvin) { return {result, 1, tenthsKelvin}; }
ZoneFetch none(std::int32_t result) { return {result, 0, std::nullopt}; }

TEST(ThermalZoneQueryTest, FetchResultsDecideBetweenZonesAndAFailedQuery) {
    const struct {
        const char* what;
        std::vector<ZoneFetch> fetches;
        std::size_t fetchesMade;
        std::size_t sensors;
        std::optional<std::int32_t> failure;
    } cases[] = {
        {"two zones, then the end", {zone(kFetchNoError, 3032), zone(kFetchNoError, 3100), none(kFetchFalse)}, 3, 2,
         std::nullopt},
        {"not supported on the first fetch", {none(kNotSupported)}, 1, 0, kNotSupported},
        {"access denied on the first fetch", {none(kAccessDenied)}, 1, 0, kAccessDenied},
        {"the last object comes with S_FALSE", {zone(kFetchFalse, 3032), none(kFetchFalse)}, 2, 1, std::nullopt},
        {"a time-out without an object ends the read", {none(kFetchTimedOut)}, 1, 0, std::nullopt},
        {"a failure after zones fails the query", {zone(kFetchNoError, 3032), none(kNotSupported)}, 2, 0,
         kNotSupported},
        {"an object without a reading still continues", {zone(kFetchNoError, std::nullopt), zone(kFetchNoError, 2950),
                                                         none(kFetchFalse)},
         3, 1, std::nullopt},
        {"no zones at all", {none(kFetchFalse)}, 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        std::size_t made = 0;
        const ZoneQueryResult result = readThermalZones([&] {
            EXPECT_LT(made, c.fetches.size()) << c.what << ": fetched past the end";
            // The clamp repeats the last entry when the reader fetches too often, so the overrun
            // is reported by the check above instead of reading past the vector.
            return c.fetches[std::min(made++, c.fetches.size() - 1)];
        });
        EXPECT_EQ(made, c.fetchesMade) << c.what;
        EXPECT_EQ(result.sensors.size(), c.sensors) << c.what;
        EXPECT_EQ(result.failure, c.failure) << c.what;
    }
}

TEST(ThermalZoneQueryTest, ZonesAreNumberedInTheOrderTheyArrive) {
    // The second zone reads 0 and is dropped without a number, so the third to arrive becomes
    // "acpi-thermal-1". The final entry must end the read, as the lambda below has no bound of its
    // own.
    const std::vector<ZoneFetch> fetches = {zone(kFetchNoError, 3032), zone(kFetchNoError, 0),
                                            zone(kFetchFalse, 5000), none(kFetchFalse)};
    std::size_t made = 0;
    const ZoneQueryResult result = readThermalZones([&] { return fetches[made++]; });
    ASSERT_EQ(result.sensors.size(), 2u);
    EXPECT_EQ(result.sensors[0].id, "acpi-thermal-0");
    EXPECT_NEAR(result.sensors[0].celsius.value, 30.05, 1e-9);
    EXPECT_EQ(result.sensors[1].id, "acpi-thermal-1");
    EXPECT_EQ(result.sensors[1].celsius.status, MetricStatus::Unavailable);
}

}  // namespace
}  // namespace vtl::win
