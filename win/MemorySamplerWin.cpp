/*
 * Builds one MemoryMetrics from the memory status, the performance block and the pagefile list, in
 * that order. Only the first is essential: if it fails, sampling ends with an unreadable record,
 * while a failure of the others affects just the cached bytes or the pagefile figures.
 */
#include "win/MemorySamplerWin.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Logger.h"
#include "sampling/MemoryUnreadable.h"
#include "win/NtQuery.h"
#include "win/portable/MemoryFigures.h"
#include "win/portable/PagefileEntries.h"

namespace vtl::win {
namespace {

constexpr std::uint32_t kPagefileClass = 18;

// Both sizes are passed to Windows with the blocks, so a target with a different layout stops at
// compile time.
static_assert(sizeof(MEMORYSTATUSEX) == 64, "memory status block is 64 bytes");
static_assert(sizeof(PERFORMANCE_INFORMATION) == 104, "performance information block is 104 bytes");

std::uint64_t pageSizeBytes() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwPageSize;
}

void samplePagefiles(MemoryMetrics& metrics) {
    const NativeInformationQuery query = nativeInformationQuery(kPagefileClass);
    // A missing query and a failed read both end as nullopt, so one branch handles them.
    const std::optional<std::vector<std::uint8_t>> list = query ? readPagefileList(query) : std::nullopt;
    if (!list) {
        markPagefilesUnsupported(metrics);
        return;
    }
    // The entries count pages, not bytes.
    applyPagefileUsage(metrics, sumPagefileEntries(*list), pageSizeBytes());
}

}  // namespace

MemoryMetrics MemorySamplerWin::sample() {
    MEMORYSTATUSEX status{};
    // Windows requires the size to be set before the call, which fails without it.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        Logger::instance().log(LogLevel::ERROR, "memory", "GlobalMemoryStatusEx failed");
        return sampling::memoryUnreadable();
    }
    MemoryMetrics metrics = memoryFromStatus({status.dwMemoryLoad, status.ullTotalPhys, status.ullAvailPhys,
                                              status.ullTotalPageFile, status.ullAvailPageFile});

    PERFORMANCE_INFORMATION performance{};
    performance.cb = sizeof performance;
    const bool performanceRead = K32GetPerformanceInfo(&performance, sizeof performance) != FALSE;
    // The success flag goes along because a failed call can leave the zeros from the
    // initialisation, which would pass for a measured cache of nothing. The cache is counted in
    // pages, hence the page size.
    metrics.cachedBytes = cacheBytesFrom(performanceRead, performance.SystemCache, performance.PageSize);

    samplePagefiles(metrics);
    return metrics;
}

}  // namespace vtl::win
