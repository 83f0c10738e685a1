#pragma once

#include <cstdint>
#include <functional>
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

// The processor power-information call into a buffer of `bufferBytes` bytes:
// (entries, buffer bytes) -> NTSTATUS. It refuses a buffer with room for
// fewer entries than the system has processors.
using ProcessorPowerQuery = std::function<long(ProcessorPowerEntry* entries, std::uint32_t bufferBytes)>;

// Reads one entry per processor of every processor group and applies them.
// `installedProcessors` counts all groups (0 when it could not be told); the
// record's `logicalProcessors` counts only the calling thread's group, so a
// machine with more than 64 processors would refuse a buffer sized from it.
void sampleProcessorClocks(CpuMetrics& metrics, std::uint32_t installedProcessors, const ProcessorPowerQuery& query);

// Fills the clocks of the cores that have an entry reporting a non-zero
// clock, and the record's clock from processor 0 (left Unavailable when
// processor 0 reports 0 MHz).
void applyProcessorClocks(CpuMetrics& metrics, std::span<const ProcessorPowerEntry> entries);

// The power-information call failed: no clock at all.
void markClocksUnsupported(CpuMetrics& metrics);

}  // namespace vtl::win
