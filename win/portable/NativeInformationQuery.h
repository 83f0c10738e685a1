#pragma once

#include <cstdint>
#include <functional>

// ntdll's system-information routine bound to one information class, so that
// the code sizing and reading its buffers runs on scripted answers in tests
// as well as on the routine itself.

namespace vtl::win {

// (buffer, buffer bytes, returned bytes) -> NTSTATUS. A call with no buffer
// asks for the length the answer needs.
using NativeInformationQuery = std::function<long(void* buffer, std::uint32_t bufferBytes, std::uint32_t* returnedBytes)>;

inline constexpr long kStatusSuccess = 0;
inline constexpr long kStatusInfoLengthMismatch = static_cast<long>(0xC0000004u);
inline constexpr long kStatusBufferTooSmall = static_cast<long>(0xC0000023u);

}  // namespace vtl::win
