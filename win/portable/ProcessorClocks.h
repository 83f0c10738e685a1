#pragma once

#include <cstdint>
#include <span>

#include "core/TelemetryRecords.h"

// Current processor clocks from the power-information entries (one per
// logical processor, in processor order).

namespace vtl::win {

// The processor power information entry. MinGW's user-mode headers lack it,
// so it is declared here from its documented layout.
struct ProcessorPowerEntry {
    std::uint32_t number = 0;
    std::uint32_t maxMhz = 0;
    std::uint32_t currentMhz = 0;
    std::uint32_t mhzLimit = 0;
    std::uint32_t maxIdleState = 0;
    std::uint32_t currentIdleState = 0;
};
static_assert(sizeof(ProcessorPowerEntry) == 24, "processor power information entry is 24 bytes");

// Fills the clocks of the cores that have an entry reporting a non-zero
// clock, and the record's clock from processor 0 (left Unavailable when
// processor 0 reports 0 MHz).
void applyProcessorClocks(CpuMetrics& metrics, std::span<const ProcessorPowerEntry> entries);

// The power-information call failed: no clock at all.
void markClocksUnsupported(CpuMetrics& metrics);

}  // namespace vtl::win
