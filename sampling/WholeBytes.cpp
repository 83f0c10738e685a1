/*
 * Clamps a double to the 64-bit unsigned range, then casts it, which drops the fraction.
 */
#include "sampling/WholeBytes.h"

#include <limits>

namespace vtl::sampling {

std::uint64_t wholeBytes(double value) {
    // Negated so that NaN, for which every ordered comparison is false, also gives 0.
    if (!(value > 0.0)) return 0;
    constexpr double kTwoToThe64 = 18446744073709551616.0;
    if (value >= kTwoToThe64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

}  // namespace vtl::sampling
