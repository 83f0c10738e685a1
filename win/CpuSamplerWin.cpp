/*
 * Fills one CPU record per call by comparing the system's cumulative processor times with those
 * kept from an earlier call. Topology and brand text come from process-wide statics; clocks are
 * read on each call. Times come from the per-processor native query when ntdll exports it,
 * otherwise from the machine-wide GetSystemTimes. That choice rests on a lookup cached for the
 * process, so a sampler stays on one path and hasPrevious_ speaks for just that path's stored
 * reading.
 */
#include "win/CpuSamplerWin.h"

#include <windows.h>
#include <powrprof.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "core/Logger.h"
#include "win/NtQuery.h"
#include "win/portable/LogicalProcessorEntries.h"
#include "win/portable/ProcessorClocks.h"
#include "win/portable/ProcessorPerformanceBuffer.h"

namespace vtl::win {
namespace {

constexpr std::uint32_t kProcessorPerformanceClass = 8;
constexpr double kProcessorTicksPerSecond = 1e7;  // processor times count 100 ns ticks

// The buffer is sized by this constant and handed on as raw bytes, so a differing struct size
// would misplace the entries.
static_assert(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) == kLogicalProcessorEntryBytes,
              "logical processor information entry is 32 bytes");

sampling::CpuTopology readTopology() {
    DWORD requiredBytes = 0;
    // Sizing call: it is expected to fail and leave the needed byte count, so 160 bytes make 5
    // entries of 32.
    GetLogicalProcessorInformation(nullptr, &requiredBytes);
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(requiredBytes / kLogicalProcessorEntryBytes);
    DWORD bytes = static_cast<DWORD>(entries.size() * kLogicalProcessorEntryBytes);
    if (!GetLogicalProcessorInformation(entries.data(), &bytes)) {
        Logger::instance().log(LogLevel::WARN, "cpu", "GetLogicalProcessorInformation failed");
        return {};
    }
    // The second call may fill less than was allocated; the zeroed rest must not be decoded as
    // entries.
    const std::size_t validBytes = std::min<std::size_t>(bytes, entries.size() * kLogicalProcessorEntryBytes);
    return topologyFromEntries({reinterpret_cast<const std::uint8_t*>(entries.data()), validBytes});
}

// Never retried: a machine that cannot tell its topology will not learn it later.
const sampling::CpuTopology& processTopology() {
    static const sampling::CpuTopology topology = readTopology();
    return topology;
}

std::string readBrandText() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      &key) != ERROR_SUCCESS) {
        return {};
    }
    char buffer[128] = {};
    DWORD size = sizeof buffer;
    std::string brand;
    if (RegQueryValueExA(key, "ProcessorNameString", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS) {
        brand.assign(buffer, strnlen(buffer, sizeof buffer));  // a full buffer need not end in NUL
    }
    RegCloseKey(key);
    return brand;
}

// A failed read is remembered as an empty text and not tried again.
const std::string& processBrandText() {
    static const std::string brand = readBrandText();
    return brand;
}

bool readSystemTimes(sampling::ProcessorTimes& times) {
    FILETIME idle{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    const auto ticks = [](const FILETIME& time) {
        // Widened before the shift, since shifting the 32-bit high half by 32 would be undefined.
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    times = {ticks(idle), ticks(kernel), ticks(user)};
    return true;
}

void sampleClocks(CpuMetrics& metrics) {
    sampleProcessorClocks(metrics, GetActiveProcessorCount(ALL_PROCESSOR_GROUPS),
                          [](ProcessorPowerEntry* entries, std::uint32_t bufferBytes) {
                              return CallNtPowerInformation(ProcessorInformation, nullptr, 0, entries, bufferBytes);
                          });
}

}  // namespace

CpuMetrics CpuSamplerWin::sample() {
    CpuMetrics metrics;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // Set before the times are sampled: that step takes its fallback buffer size and its limit on
    // counted entries from this value.
    metrics.logicalProcessors = MetricValue<std::uint32_t>::of(system.dwNumberOfProcessors);
    sampling::applyTopology(metrics, processTopology());
    if (ntQuerySystemInformation() != nullptr) {
        sampleProcessorTimes(metrics);
    } else {
        sampleSystemTimes(metrics);
    }
    sampleClocks(metrics);
    metrics.name = processBrandText();
    // Job objects can cap a process's processors, but nothing here reads them.
    metrics.allowedCores = MetricValue<double>::missing(MetricStatus::NotSupported);
    metrics.groupCores = MetricValue<double>::missing(MetricStatus::NotSupported);
    return metrics;
}

void CpuSamplerWin::sampleProcessorTimes(CpuMetrics& metrics) {
    const NtQuerySystemInformationFn query = ntQuerySystemInformation();
    std::uint32_t requiredBytes = 0;
    query(kProcessorPerformanceClass, nullptr, 0, &requiredBytes);
    std::size_t entryCount = requiredBytes / kProcessorPerformanceEntryBytes;
    // Some systems (Wine among them) answer the size probe without a size;
    // the buffer then holds one entry per processor the system reports.
    if (entryCount == 0) entryCount = metrics.logicalProcessors.value;
    std::vector<std::uint8_t> buffer(entryCount * kProcessorPerformanceEntryBytes);
    std::uint32_t returnedBytes = 0;
    // An empty buffer counts as a failure without asking, so no zero-length query can pass for a
    // good reading.
    const long status =
        buffer.empty() ? -1
                       : query(kProcessorPerformanceClass, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                               &returnedBytes);
    // Entries past the returned size were not filled and would decode as processors with all times
    // zero. A returned size of 0 is taken as not reported, and the whole buffer is kept.
    if (status == 0 && returnedBytes != 0 && returnedBytes < buffer.size()) buffer.resize(returnedBytes);
    std::vector<sampling::ProcessorTimes> current = status == 0 ? decodeProcessorTimes(buffer) : std::vector<sampling::ProcessorTimes>{};
    if (current.empty()) {
        Logger::instance().log(LogLevel::ERROR, "cpu", "NtQuerySystemInformation(ProcessorPerformance) failed");
        metrics.utilization = MetricValue<double>::missing(MetricStatus::ProviderError);
        metrics.secondsByMode = sampling::cpuModesMissing(MetricStatus::ProviderError);
        return;  // the older reading stays, so the next call measures the longer interval
    }
    // Without an earlier reading an empty span is passed, and the current reading becomes the base
    // for the next call.
    sampling::CpuUtilization utilization = sampling::utilizationBetween(
        hasPrevious_ ? std::span<const sampling::ProcessorTimes>(previousProcessorTimes_) : std::span<const sampling::ProcessorTimes>{},
        current, metrics.logicalProcessors.value);
    metrics.utilization = utilization.total;
    metrics.cores = std::move(utilization.cores);
    // first() needs a count within the span, so the smaller number wins: 8 processors reported but
    // 6 entries decoded gives 6; 4 reported and 6 decoded gives 4.
    const std::size_t counted = std::min<std::size_t>(metrics.logicalProcessors.value, current.size());
    metrics.secondsByMode = modeTotals_.advance(
        sampling::modeTicksOf(std::span<const sampling::ProcessorTimes>(current).first(counted)), kProcessorTicksPerSecond);
    // Moved only now, since the spans above still view current.
    previousProcessorTimes_ = std::move(current);
    hasPrevious_ = true;
}

void CpuSamplerWin::sampleSystemTimes(CpuMetrics& metrics) {
    sampling::ProcessorTimes now;
    bool read = readSystemTimes(now);
    // The machine-wide times go in as a span of one entry, so the mode totals advance the same way
    // as on the per-processor path.
    metrics.secondsByMode = read ? modeTotals_.advance(sampling::modeTicksOf({&now, 1}), kProcessorTicksPerSecond)
                                 : sampling::cpuModesMissing(MetricStatus::ProviderError);
    // A difference needs two readings, so the first good one is only stored below and utilisation
    // keeps its initial value.
    if (read && hasPrevious_) {
        metrics.utilization = sampling::systemUtilizationBetween(previousSystemTimes_, now);
        previousSystemTimes_ = now;
        return;
    }
    if (!read) read = readSystemTimes(now);
    if (read) {
        previousSystemTimes_ = now;
        hasPrevious_ = true;
    }
}

}  // namespace vtl::win
