#pragma once

#include <cstdint>
#include <optional>

#include "core/ProcessControl.h"

// The numbers Windows uses for priority classes and processor masks, turned
// into the model's terms and back without a Windows header.

namespace vtl::win {

// A code of GetPriorityClass; nullopt for one Windows does not document.
std::optional<PriorityClass> priorityFromClassCode(std::uint32_t code);
std::uint32_t classCodeFor(PriorityClass priority);

// The processors of the process's group: one entry per processor of the
// system mask up to its highest, each allowed when its bit is in the
// process's mask.
ProcessorSet processorSetFromMasks(std::uint64_t processMask, std::uint64_t systemMask);
// The mask of a set; nullopt when it allows none or names a processor
// beyond the 64 of one group.
std::optional<std::uint64_t> maskFromProcessorSet(const ProcessorSet& allowed);

}  // namespace vtl::win
