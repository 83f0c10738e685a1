#pragma once

#include <cstdint>
#include <cstring>

// Fields of the records that native calls lay out in a byte buffer. They are
// copied out rather than read through a cast: an entry need not be aligned
// within the buffer.

namespace vtl::win {

inline std::uint32_t readU32(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline std::uint64_t readU64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace vtl::win
