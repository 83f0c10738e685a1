#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-1 of a byte string. Not for anything secret: Windows derives a
// service's security identifier from the SHA-1 of its name, and this is how
// the installer names that identifier without asking the system.

namespace vtl::cli {

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest sha1(const std::uint8_t* data, std::size_t size);

}  // namespace vtl::cli
