#include "win/MemorySamplerWin.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Logger.h"
#include "win/NtQuery.h"
#include "win/portable/MemoryFigures.h"
#include "win/portable/PagefileEntries.h"

namespace vtl::win {
namespace {

constexpr std::uint32_t kPagefileClass = 18;

static_assert(sizeof(MEMORYSTATUSEX) == 64, "memory status block is 64 bytes");
static_assert(sizeof(PERFORMANCE_INFORMATION) == 104, "performance information block is 104 bytes");

std::uint64_t pageSizeBytes() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwPageSize;
}

void samplePagefiles(MemoryMetrics& metrics) {
    const NtQuerySystemInformationFn query = ntQuerySystemInformation();
    std::uint32_t requiredBytes = 0;
    if (query != nullptr) query(kPagefileClass, nullptr, 0, &requiredBytes);
    if (requiredBytes == 0) {  // no routine, no class, or no page file
        markPagefilesUnsupported(metrics);
        return;
    }
    std::vector<std::uint8_t> buffer(requiredBytes);
    std::uint32_t returnedBytes = 0;
    if (query(kPagefileClass, buffer.data(), requiredBytes, &returnedBytes) != 0) {
        markPagefilesUnsupported(metrics);
        return;
    }
    // The entries count pages, not bytes.
    applyPagefileUsage(metrics, sumPagefileEntries(buffer), pageSizeBytes());
}

}  // namespace

MemoryMetrics MemorySamplerWin::sample() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        Logger::instance().log(LogLevel::ERROR, "memory", "GlobalMemoryStatusEx failed");
        return memoryStatusFailed();
    }
    MemoryMetrics metrics = memoryFromStatus({status.dwMemoryLoad, status.ullTotalPhys, status.ullAvailPhys,
                                              status.ullTotalPageFile, status.ullAvailPageFile});

    PERFORMANCE_INFORMATION performance{};
    performance.cb = sizeof performance;
    const bool performanceRead = K32GetPerformanceInfo(&performance, sizeof performance) != FALSE;
    metrics.cachedBytes = cacheBytesFrom(performanceRead, performance.SystemCache, performance.PageSize);

    samplePagefiles(metrics);
    return metrics;
}

}  // namespace vtl::win
