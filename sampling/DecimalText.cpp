/*
 * Writes integers as plain decimal digits with std::to_string, so -5 becomes a minus and a 5.
 */
#include "sampling/DecimalText.h"

namespace vtl::sampling {

std::string decimalUnsigned32(std::uint32_t value) { return std::to_string(value); }

std::string decimalSigned32(std::int32_t value) { return std::to_string(value); }

std::string decimalUnsigned64(std::uint64_t value) { return std::to_string(value); }

}  // namespace vtl::sampling
