/*
 * Checks the conversion of a double to a whole 64-bit byte count, which drops fractions and clamps
 * what does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "sampling/WholeBytes.h"

namespace vtl::sampling {
namespace {

TEST(WholeBytesTest, WholeNonNegativeCounts) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Casting NaN, -5.0 or 2^64 straight to uint64 is undefined in C++, so such inputs need a set
    // answer: 0 or the maximum. 2^64 itself is already one too many.
    const std::pair<double, std::uint64_t> cases[] = {
        {-5.0, 0},
        {0.0, 0},
        {0.9, 0},
        {1234.99, 1234},
        {std::nan(""), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {9007199254740992.0, 9007199254740992u},
        {18446744073709549568.0, 18446744073709549568u},  // the largest double below 2^64
        {18446744073709551616.0, kMax},
        {1e30, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
    };
    for (const auto& [value, bytes] : cases) EXPECT_EQ(wholeBytes(value), bytes) << value;
}

}  // namespace
}  // namespace vtl::sampling
