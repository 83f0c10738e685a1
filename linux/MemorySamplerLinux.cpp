#include "linux/MemorySamplerLinux.h"

#include <utility>

#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/portable/MemInfoText.h"

namespace vtl::lnx {

MemorySamplerLinux::MemorySamplerLinux(LinuxSources sources) : sources_(std::move(sources)) {}

MemoryMetrics MemorySamplerLinux::sample() const {
    const std::string meminfo = readGeneratedText(sources_.proc("meminfo")).value_or(std::string());
    const std::string swaps = readFileText(sources_.proc("swaps")).value_or(std::string());
    MemoryMetrics memory = memoryFromMeminfo(meminfo, swaps);
    if (memory.totalBytes.status == MetricStatus::ProviderError) {
        Logger::instance().log(LogLevel::ERROR, "memory", "Reading /proc/meminfo failed");
    }
    return memory;
}

}  // namespace vtl::lnx
