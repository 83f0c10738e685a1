/*
 * Reads both kernel files into buffers kept between calls, parses them together into one record
 * and applies the control-group limit last.
 */
#include "linux/MemorySamplerLinux.h"

#include "core/Logger.h"
#include "linux/portable/MemInfoText.h"

namespace vtl::lnx {

MemorySamplerLinux::MemorySamplerLinux(LinuxSources sources)
    : meminfo_(sources.proc("meminfo"), KeptFile::Generated::InOnePiece),
      swaps_(sources.proc("swaps"), KeptFile::Generated::ByRecord),
      limits_(sources) {}

MemoryMetrics MemorySamplerLinux::sample() {
    // A failed read empties its buffer, so figures of the previous call are not parsed again.
    meminfo_.read(meminfoText_);
    swaps_.read(swapsText_);
    MemoryMetrics memory = memoryFromMeminfo(meminfoText_, swapsText_);
    if (memory.totalBytes.status == MetricStatus::ProviderError) {
        Logger::instance().log(LogLevel::ERROR, "memory", "Reading /proc/meminfo failed");
    }
    limits_.applyMemory(memory);
    return memory;
}

}  // namespace vtl::lnx
