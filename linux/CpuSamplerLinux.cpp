/*
 * Measures processor use as the difference between two readings of /proc/stat and lays
 * slower-changing facts over it. The first good reading also triggers readIdentity, which gathers
 * topology and brand and chooses where clock speeds come from. Each sample then applies topology,
 * clocks and control-group limits, in that order. A failed reading leaves previous_ alone, so the
 * next good one is measured across the gap.
 */
#include "linux/CpuSamplerLinux.h"

#include <unistd.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/portable/CpuInfoText.h"
#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

std::string cpuDirectory(std::uint32_t number) { return "devices/system/cpu/cpu" + std::to_string(number); }

std::string fileOrEmpty(const std::string& path) { return readGeneratedText(path).value_or(std::string()); }

}  // namespace

// /proc/stat counts in USER_HZ ticks, which the C library reports.
CpuSamplerLinux::CpuSamplerLinux(LinuxSources sources)
    : sources_(std::move(sources)),
      ticksPerSecond_(static_cast<double>(::sysconf(_SC_CLK_TCK))),
      stat_(sources_.proc("stat"), KeptFile::Generated::InOnePiece),
      limits_(sources_) {}

void CpuSamplerLinux::readIdentity(const ProcStatCpus& online) {
    // Set before any file is read, so the identity is gathered once, even if some files turn out
    // unreadable.
    identityRead_ = true;
    std::vector<ProcessorTopologyText> processors;
    std::vector<CacheIndexText> caches;
    for (const CpuTicks& cpu : online.cpus) {
        const std::string directory = sources_.sys(cpuDirectory(cpu.number));
        // Unreadable files give empty texts rather than no entry, so there is one entry per online
        // processor, in the order of /proc/stat.
        processors.push_back({fileOrEmpty(directory + "/topology/physical_package_id"),
                              fileOrEmpty(directory + "/topology/core_id")});
        for (const std::string& index : directoryEntries(directory + "/cache")) {
            // The directory may hold other entries than index0, index1 and so on, such as uevent.
            if (!index.starts_with("index")) continue;
            const std::string cache = directory + "/cache/" + index;
            caches.push_back({fileOrEmpty(cache + "/level"), fileOrEmpty(cache + "/size")});
        }
    }
    topology_ = topologyFromSysfs(processors, caches);
    const std::optional<std::string> cpuInfo = readFileText(sources_.proc("cpuinfo"));
    if (cpuInfo) brand_ = brandFrom(parseCpuInfo(*cpuInfo));
    // The first online processor answers for all: if its cpufreq file cannot be read, clocks come
    // from /proc/cpuinfo from then on.
    clocksFromCpufreq_ =
        !online.cpus.empty() &&
        readGeneratedText(sources_.sys(cpuDirectory(online.cpus.front().number) + "/cpufreq/scaling_cur_freq"));
}

void CpuSamplerLinux::applyCurrentClocks(CpuMetrics& metrics) {
    const std::int64_t now = sources_.steadyNs();
    // With calls 200 ms apart, a reading at 0 ms serves those up to 800 ms and is renewed at 1000
    // ms. The flag forces the first reading, since the clock may itself still be below one second.
    if (!clocksRead_ || now - clocksReadNs_ >= kClocksIntervalNs) {
        clocksRead_ = true;
        clocksReadNs_ = now;
        // Emptied first, so a processor that went offline or whose file fails shows no old speed.
        // A failed reading counts too and is tried again only after the interval.
        clocks_.clear();
        if (clocksFromCpufreq_) {
            for (const CpuCoreMetrics& core : metrics.cores) {
                const std::string path = sources_.sys(cpuDirectory(core.index) + "/cpufreq/scaling_cur_freq");
                if (readGeneratedInto(path, text_) != 0) continue;
                if (const std::optional<std::uint64_t> kHz = unsignedFrom(text_)) clocks_[core.index] = *kHz;
            }
        } else if (readFileInto(sources_.proc("cpuinfo"), text_) == 0) {
            clocks_ = clocksFromCpuInfo(parseCpuInfo(text_));
        }
    }
    applyClocks(metrics, clocks_);
}

CpuMetrics CpuSamplerLinux::sample() {
    CpuMetrics metrics;
    ProcStatCpus current = stat_.read(text_) == 0 ? parseProcStatCpus(text_) : ProcStatCpus{};
    // Both the per-processor lines and the total line are needed; without either, no part of the
    // reading is used.
    if (current.cpus.empty() || !current.total) {
        Logger::instance().log(LogLevel::ERROR, "cpu", "Reading /proc/stat failed");
        metrics.utilization = MetricValue<double>::missing(MetricStatus::ProviderError);
        metrics.secondsByMode = sampling::cpuModesMissing(MetricStatus::ProviderError);
        metrics.logicalProcessors = MetricValue<std::uint32_t>::missing(MetricStatus::ProviderError);
    } else {
        sampling::CpuUtilization utilization = utilizationFromStat(previous_, current);
        metrics.utilization = utilization.total;
        metrics.cores = std::move(utilization.cores);
        metrics.secondsByMode = modeTotals_.advance(modeTicksOf(*current.total), ticksPerSecond_);
        metrics.logicalProcessors = MetricValue<std::uint32_t>::of(static_cast<std::uint32_t>(current.cpus.size()));
        // Waits for a good reading because it needs the list of online processors, and must come
        // before `current` is moved away.
        if (!identityRead_) readIdentity(current);
        previous_ = std::move(current);
    }
    // From here on also runs after a failed reading, with the topology and brand found earlier.
    // The core list is then empty, so no cpufreq file is read.
    sampling::applyTopology(metrics, topology_);
    applyCurrentClocks(metrics);
    metrics.name = brand_;
    limits_.applyCpu(metrics);
    return metrics;
}

}  // namespace vtl::lnx
