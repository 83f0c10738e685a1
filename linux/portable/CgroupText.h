#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/MetricValue.h"

// The text of the control-group files: where a process sits
// (/proc/<pid>/cgroup) and the limits and usage of a group, in both the
// unified hierarchy and the older per-controller ones. A limit reads as
// Available with its size, NotSupported where the group is not limited, and
// ProviderError where the text is not one the kernel writes.

namespace vtl::lnx {

struct CgroupMembership {
    // The path in the unified hierarchy (the "0::" line); it alone places a
    // process on a unified host, and carries no controllers on a hybrid one.
    std::optional<std::string> unified;
    // The path in each per-controller hierarchy, by controller ("cpu",
    // "cpuacct", "memory", "pids"; a line naming two gives both).
    std::map<std::string, std::string, std::less<>> byController;

    const std::string* controllerPath(std::string_view controller) const;
};

CgroupMembership membershipFrom(std::string_view procCgroup);

// Whether a group path names a group inside the hierarchy: absolute, with
// no ".." component. Under a cgroup namespace the kernel writes a group
// outside the namespace's root as "/../..", and the service manager's answer
// comes from another process; joined to the hierarchy's root, either could
// read another group's files or files outside the hierarchy.
bool groupPathWithin(std::string_view group);

// Unified hierarchy: cpu.max ("max 100000", "200000 100000") as cores,
// memory.max ("max", bytes).
MetricValue<double> cpuMaxCores(std::string_view cpuMax);
MetricValue<std::uint64_t> memoryMaxBytes(std::string_view memoryMax);

// Per-controller hierarchies: cpu.cfs_quota_us over cpu.cfs_period_us (a
// quota of -1 is none), memory.limit_in_bytes (the kernel writes "no limit"
// as the largest page-aligned count it keeps, about 2^63).
MetricValue<double> cfsQuotaCores(std::string_view quota, std::string_view period);
MetricValue<std::uint64_t> memoryLimitInBytes(std::string_view limit);

// The group's processor time in microseconds, from cpu.stat's usage_usec.
std::optional<std::uint64_t> cpuStatUsageMicroseconds(std::string_view cpuStat);

// The file cache the kernel would give back first under the group's limit,
// from memory.stat: inactive_file, or total_inactive_file on the older
// hierarchy (which counts the groups below too, as its usage does).
std::optional<std::uint64_t> memoryStatInactiveFileBytes(std::string_view memoryStat, bool unified);

}  // namespace vtl::lnx
