#pragma once

#include <cstdint>
#include <string>

#include "core/TelemetryRecords.h"
#include "linux/ControlGroups.h"
#include "linux/LinuxSources.h"

// The limits that this program's control groups set on it (a container, a
// slice with CPUQuota= or MemoryMax=), found from /proc/self/cgroup and the
// group files alone, and the use of the group that sets each limit, so that
// processor and memory use can be shown as a share of what is allowed. The
// tightest limit on the way up to the hierarchy's root counts. Used by one
// sampler on the collector thread.

namespace vtl::lnx {

class CgroupLimitsLinux {
public:
    explicit CgroupLimitsLinux(const LinuxSources& sources);

    // allowedCores and groupCores; the cores are measured against the
    // previous call.
    void applyCpu(CpuMetrics& metrics);
    // limitBytes and groupUsedBytes.
    void applyMemory(MemoryMetrics& metrics);

private:
    struct Limit {
        MetricValue<double> amount;  // cores or bytes
        std::string group;           // the group that sets it
        std::int64_t readNs = 0;
        bool read = false;
    };
    // The tightest limit of `resource` from the process's group up to the root.
    Limit tightest(CgroupResource resource);
    // `limit` read afresh when it is older than a few seconds.
    void refresh(Limit& limit, CgroupResource resource);
    // The limit a group's directory sets: NotSupported where it sets none,
    // the reason where its file cannot be read.
    MetricValue<double> limitOf(CgroupResource resource, const std::string& directory);

    LinuxSources sources_;
    CgroupTree tree_;
    CgroupMembership membership_;
    Limit cpu_;
    Limit memory_;
    // The last reading of the CPU limit's group: a rate is only taken
    // between two readings of the same group.
    MetricValue<std::uint64_t> previousMicroseconds_;
    std::string previousGroup_;
    std::int64_t previousNs_ = 0;
    std::string text_;
    std::string period_;
};

}  // namespace vtl::lnx
