#pragma once

#include <cstdint>

namespace vtl::sampling {

// A byte count or rate that the counters report as a double, as the whole
// unsigned number a record holds: zero, negative and not-a-number values give
// 0, and values beyond the 64-bit range give the largest count instead of an
// undefined conversion.
std::uint64_t wholeBytes(double value);

}  // namespace vtl::sampling
