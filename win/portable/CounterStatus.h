#pragma once

#include <cstdint>

// Every item of a counter array carries a status of its own. A rate counter
// marks an item "new data" whenever its raw value changed since the last
// collection, which is every disk that did I/O and every busy GPU engine, so
// that status is as good as "valid data". The others (invalid data, no
// instance, not validated, ...) have no usable value.

namespace vtl::win {

inline constexpr std::uint32_t kCounterStatusValidData = 0x00000000u;
inline constexpr std::uint32_t kCounterStatusNewData = 0x00000001u;

bool counterStatusUsable(std::uint32_t itemStatus);

}  // namespace vtl::win
