#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/TelemetryRecords.h"
#include "linux/CgroupLimitsLinux.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"
#include "linux/portable/CpuStatText.h"
#include "sampling/CpuTopology.h"

// CPU sampling from /proc/stat, the cpufreq and topology files of sysfs and
// /proc/cpuinfo. Used only on the collector thread, so the stored reading
// needs no lock. Topology and brand text are read on the first call, clock
// speeds at most once a second.

namespace vtl::lnx {

class CpuSamplerLinux {
public:
    explicit CpuSamplerLinux(LinuxSources sources = {});

    // The first call returns every utilisation Unavailable and keeps its
    // reading; later calls measure against the previous call.
    CpuMetrics sample();

private:
    void readIdentity(const ProcStatCpus& online);
    void applyCurrentClocks(CpuMetrics& metrics);

    LinuxSources sources_;
    double ticksPerSecond_;
    ProcStatCpus previous_;
    bool identityRead_ = false;
    bool clocksFromCpufreq_ = false;
    KeptFile stat_;
    std::string text_;  // one buffer for every read
    // Clock speeds are read at most once a second: a file per processor (or
    // all of cpuinfo), while utilisation is measured five times a second.
    static constexpr std::int64_t kClocksIntervalNs = 1'000'000'000;
    std::map<std::uint32_t, std::uint64_t> clocks_;
    std::int64_t clocksReadNs_ = 0;
    bool clocksRead_ = false;
    sampling::CpuModeTotals modeTotals_;
    sampling::CpuTopology topology_;
    std::string brand_;
    CgroupLimitsLinux limits_;
};

}  // namespace vtl::lnx
