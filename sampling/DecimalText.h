#pragma once

#include <cstdint>
#include <string>

// The three ways numbers are written into provider messages, so that an
// error code reads the same whichever call produced it.

namespace vtl::sampling {

// Win32 error codes, process ids, terminal-services errors.
std::string decimalUnsigned32(std::uint32_t value);
// Registry and Winsock error codes, HRESULTs: a leading "-" when negative.
std::string decimalSigned32(std::int32_t value);
// Positions in a list.
std::string decimalUnsigned64(std::uint64_t value);

}  // namespace vtl::sampling
