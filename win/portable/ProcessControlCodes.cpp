/*
 * Translates priority classes and processor affinity between the program's own types and the
 * numbers Windows uses. One table serves both directions of the priority mapping, so a class added
 * there is known to both.
 */
#include "win/portable/ProcessControlCodes.h"

#include <bit>

namespace vtl::win {

namespace {

struct ClassCode {
    PriorityClass priority;
    std::uint32_t code;
};

constexpr ClassCode kClassCodes[] = {
    {PriorityClass::Low, 0x40},           {PriorityClass::BelowNormal, 0x4000}, {PriorityClass::Normal, 0x20},
    {PriorityClass::AboveNormal, 0x8000}, {PriorityClass::High, 0x80},          {PriorityClass::Realtime, 0x100},
};

constexpr std::size_t kGroupProcessors = 64;

}  // namespace

std::optional<PriorityClass> priorityFromClassCode(std::uint32_t code) {
    for (const ClassCode& known : kClassCodes) {
        if (known.code == code) return known.priority;
    }
    return std::nullopt;
}

std::uint32_t classCodeFor(PriorityClass priority) {
    for (const ClassCode& known : kClassCodes) {
        if (known.priority == priority) return known.code;
    }
    // The code of Normal, for a priority the table lacks.
    return 0x20;
}

ProcessorSet processorSetFromMasks(std::uint64_t processMask, std::uint64_t systemMask) {
    // The highest set system bit fixes the length: 0xFF gives 64 - 56 = 8 processors, and 0 gives
    // an empty set.
    ProcessorSet allowed(kGroupProcessors - static_cast<std::size_t>(std::countl_zero(systemMask)));
    for (std::size_t i = 0; i < allowed.size(); ++i) allowed[i] = ((processMask >> i) & 1u) != 0;
    return allowed;
}

std::optional<std::uint64_t> maskFromProcessorSet(const ProcessorSet& allowed) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        if (!allowed[i]) continue;
        // Only a selected processor past bit 63 rejects the set; unselected ones there are
        // skipped.
        if (i >= kGroupProcessors) return std::nullopt;
        mask |= std::uint64_t{1} << i;
    }
    // Selecting no processor yields no mask rather than 0.
    if (mask == 0) return std::nullopt;
    return mask;
}

}  // namespace vtl::win
