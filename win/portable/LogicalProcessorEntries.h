#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sampling/CpuTopology.h"

// The topology counted from the logical-processor information entries the
// system returns once per process.

namespace vtl::win {

// Entry layout: relationship code (32-bit) at offset 8 (0 core, 2 cache,
// 3 package); for a cache, its level (one byte) at 16 and size at 20.
inline constexpr std::size_t kLogicalProcessorEntryBytes = 32;

// Walks the whole entries; a trailing partial entry is ignored.
sampling::CpuTopology topologyFromEntries(std::span<const std::uint8_t> entries);

}  // namespace vtl::win
