/*
 * Checks counterStatusUsable against a table of 32-bit status codes, where exactly two, 0 and 1,
 * may be accepted.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "win/portable/CounterStatus.h"

namespace vtl::win {
namespace {

// The whole value has to be compared: 0x00010001 shares its low 16 bits with the accepted 1, and 2
// has no high bit set, yet both must be refused.
TEST(CounterStatusTest, ValidAndNewDataAreUsableEveryOtherStatusIsNot) {
    const struct {
        const char* name;
        std::uint32_t status;
        bool usable;
    } cases[] = {
        {"valid data", 0x00000000u, true},
        {"new data (a rate whose raw value changed)", 0x00000001u, true},
        {"no machine", 0x800007D0u, false},
        {"no instance", 0x800007D1u, false},
        {"more data", 0x800007D2u, false},
        {"item not validated", 0x800007D3u, false},
        {"no object", 0xC0000BB8u, false},
        {"no counter", 0xC0000BB9u, false},
        {"invalid data", 0xC0000BBAu, false},
        {"a status with only higher bits", 0x00010001u, false},
        {"two", 0x00000002u, false},
    };
    for (const auto& c : cases) EXPECT_EQ(counterStatusUsable(c.status), c.usable) << c.name;
}

}  // namespace
}  // namespace vtl::win
