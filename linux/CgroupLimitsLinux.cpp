#include "linux/CgroupLimitsLinux.h"

#include <sys/stat.h>

#include <cerrno>

#include "linux/FileText.h"

namespace vtl::lnx {

namespace {

// Limits change when someone reconfigures the group, not between samples.
constexpr std::int64_t kLimitIntervalNs = 10'000'000'000;

std::string parentGroup(const std::string& group) {
    const std::size_t slash = group.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

MetricValue<double> asDouble(const MetricValue<std::uint64_t>& bytes) {
    return {bytes.status, static_cast<double>(bytes.value)};
}

}  // namespace

CgroupLimitsLinux::CgroupLimitsLinux(const LinuxSources& sources)
    : sources_(sources),
      tree_(sources),
      membership_(membershipFrom(readGeneratedText(sources.proc("self/cgroup")).value_or(std::string()))) {}

MetricValue<double> CgroupLimitsLinux::limitOf(CgroupResource resource, const std::string& directory) {
    const bool cpu = resource == CgroupResource::Cpu;
    const char* file = tree_.unified() ? (cpu ? "cpu.max" : "memory.max")
                                       : (cpu ? "cpu.cfs_quota_us" : "memory.limit_in_bytes");
    const int error = readGeneratedInto(joinPath(directory, file), text_);
    // A group without the file (the root) sets no limit.
    if (error == ENOENT) return MetricValue<double>::missing(MetricStatus::NotSupported);
    if (error != 0) return MetricValue<double>::missing(readFailureStatus(error));
    if (tree_.unified()) return cpu ? cpuMaxCores(text_) : asDouble(memoryMaxBytes(text_));
    if (!cpu) return asDouble(memoryLimitInBytes(text_));
    const int periodError = readGeneratedInto(joinPath(directory, "cpu.cfs_period_us"), period_);
    if (periodError != 0) return MetricValue<double>::missing(readFailureStatus(periodError));
    return cfsQuotaCores(text_, period_);
}

CgroupLimitsLinux::Limit CgroupLimitsLinux::tightest(CgroupResource resource) {
    Limit result{MetricValue<double>::missing(MetricStatus::NotSupported), "/"};
    const std::string* own = tree_.groupOf(membership_, resource);
    if (own == nullptr) return result;
    const std::optional<std::string> ownDirectory = tree_.directory(resource, *own);
    // A group outside the hierarchy in view (above the namespace's root):
    // no group this program can read is its own or one above it.
    if (!ownDirectory) {
        result.amount = MetricValue<double>::missing(MetricStatus::Unavailable);
        return result;
    }
    // Outside its namespace a container sees the host's path of its group,
    // while its own hierarchy starts at that group: its root is the group.
    std::string group = isDirectory(*ownDirectory) ? *own : "/";
    for (;;) {
        // Within the hierarchy: the own group or one of its parents.
        const MetricValue<double> limit = limitOf(resource, *tree_.directory(resource, group));
        if (limit.available()) {
            if (!result.amount.available() || limit.value < result.amount.value) result = {limit, group};
        } else if (limit.status != MetricStatus::NotSupported && !result.amount.available()) {
            result.amount = limit;  // the reason, unless some level does set a limit
        }
        if (group == "/") break;
        group = parentGroup(group);
    }
    return result;
}

void CgroupLimitsLinux::refresh(Limit& limit, CgroupResource resource) {
    const std::int64_t now = sources_.steadyNs();
    if (limit.read && now - limit.readNs < kLimitIntervalNs) return;
    limit = tightest(resource);
    limit.read = true;
    limit.readNs = now;
}

void CgroupLimitsLinux::applyCpu(CpuMetrics& metrics) {
    refresh(cpu_, CgroupResource::Cpu);
    metrics.allowedCores = cpu_.amount;
    if (!cpu_.amount.available()) {
        metrics.groupCores = MetricValue<double>::missing(cpu_.amount.status);
        return;
    }
    const std::int64_t now = sources_.steadyNs();
    const MetricValue<std::uint64_t> used = tree_.cpuMicroseconds(cpu_.group, text_);
    if (!used.available()) {
        metrics.groupCores = MetricValue<double>::missing(used.status);
    } else if (!previousMicroseconds_.available() || previousGroup_ != cpu_.group || now <= previousNs_ ||
               used.value < previousMicroseconds_.value) {
        metrics.groupCores = MetricValue<double>::missing(MetricStatus::Unavailable);
    } else {
        const double seconds = static_cast<double>(now - previousNs_) / 1e9;
        metrics.groupCores =
            MetricValue<double>::of(static_cast<double>(used.value - previousMicroseconds_.value) / 1e6 / seconds);
    }
    previousMicroseconds_ = used;
    previousGroup_ = cpu_.group;
    previousNs_ = now;
}

void CgroupLimitsLinux::applyMemory(MemoryMetrics& metrics) {
    refresh(memory_, CgroupResource::Memory);
    if (!memory_.amount.available()) {
        metrics.limitBytes = MetricValue<std::uint64_t>::missing(memory_.amount.status);
        metrics.groupUsedBytes = MetricValue<std::uint64_t>::missing(memory_.amount.status);
        return;
    }
    metrics.limitBytes = MetricValue<std::uint64_t>::of(static_cast<std::uint64_t>(memory_.amount.value));
    // Against a limit the file cache the kernel reclaims first does not count:
    // a group that streams files would otherwise read as nearly out of memory.
    metrics.groupUsedBytes = tree_.workingSetBytes(memory_.group, text_);
}

}  // namespace vtl::lnx
