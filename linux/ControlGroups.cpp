/*
 * Turns a group path and a resource into the file that holds the figure, and passes on either its
 * number or the reason it is missing. The constructor settles the layout once, and later lookups
 * branch on it: one directory per group, or one under each controller's tree. The class's methods
 * build their paths through directory(), which turns away a group outside the hierarchy before a
 * file is touched. The caller's text buffer is overwritten by each read, so a figure is parsed out
 * of it before the next.
 */
#include "linux/ControlGroups.h"

#include <sys/stat.h>
#include <unistd.h>

#include "linux/FileText.h"
#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

// The name serves both as the directory below the root and as the key looked up in a process's
// membership.
const char* controllerOf(CgroupResource resource) {
    switch (resource) {
        case CgroupResource::Cpu: return "cpu";
        case CgroupResource::CpuUsage: return "cpuacct";
        case CgroupResource::Memory: return "memory";
        case CgroupResource::Tasks: return "pids";
    }
    // Reached only by a value outside the enumeration; without a default case the compiler can
    // warn when a new resource has no controller.
    return "";
}

// A number the file holds as something else (a directory, text) is a fault
// of the reader, not a missing figure.
MetricValue<std::uint64_t> numberIn(const std::string& text) {
    const std::optional<std::uint64_t> number = unsignedFrom(text);
    return number ? MetricValue<std::uint64_t>::of(*number)
                  : MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
}

}  // namespace

MetricValue<std::uint64_t> groupFileNumber(const std::string& path, std::string& text) {
    const int error = readGeneratedInto(path, text);
    if (error != 0) return MetricValue<std::uint64_t>::missing(readFailureStatus(error));
    return numberIn(text);
}

// cgroup.controllers lies at the root of a unified hierarchy only, so its presence decides the
// layout. root_ must stay declared before unified_, whose initialiser reads it.
CgroupTree::CgroupTree(const LinuxSources& sources)
    : root_(sources.cgroupRoot.empty() ? sources.sys("fs/cgroup") : sources.cgroupRoot),
      unified_(::access(joinPath(root_, "cgroup.controllers").c_str(), F_OK) == 0) {}

// For memory, "/system.slice/cron.service" becomes <root>/system.slice/cron.service when unified,
// else <root>/memory/system.slice/cron.service. The group brings its own leading slash, so it is
// appended directly, and "/" alone adds nothing.
std::optional<std::string> CgroupTree::directory(CgroupResource resource, const std::string& group) const {
    if (!groupPathWithin(group)) return std::nullopt;
    const std::string hierarchy = unified_ ? root_ : joinPath(root_, controllerOf(resource));
    return group == "/" ? hierarchy : hierarchy + group;
}

MetricValue<std::uint64_t> CgroupTree::number(CgroupResource resource, const std::string& group, const char* name,
                                              std::string& text) const {
    // The local variable hides the method of the same name even in its own initialiser, hence
    // this->.
    const std::optional<std::string> directory = this->directory(resource, group);
    if (!directory) return MetricValue<std::uint64_t>::missing(MetricStatus::Unavailable);
    return groupFileNumber(joinPath(*directory, name), text);
}

// In the unified case the result points into `membership`, which must outlive it.
const std::string* CgroupTree::groupOf(const CgroupMembership& membership, CgroupResource resource) const {
    if (unified_) return membership.unified ? &*membership.unified : nullptr;
    return membership.controllerPath(controllerOf(resource));
}

std::optional<std::uint64_t> CgroupTree::inode(const std::string& group) const {
    const std::optional<std::string> directory = this->directory(CgroupResource::CpuUsage, group);
    struct stat info {};
    if (!directory || ::stat(directory->c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_ino);
}

MetricValue<std::uint64_t> CgroupTree::cpuMicroseconds(const std::string& group, std::string& text) const {
    if (!unified_) {
        MetricValue<std::uint64_t> nanoseconds = number(CgroupResource::CpuUsage, group, "cpuacct.usage", text);
        // cpuacct.usage counts nanoseconds: 2,500,999 becomes 2,500. A missing figure passes
        // through with its status unchanged.
        nanoseconds.value /= 1000;
        return nanoseconds;
    }
    // cpu.stat holds several named lines, so number() cannot read it; its usage is already in
    // microseconds.
    const std::optional<std::string> directory = this->directory(CgroupResource::CpuUsage, group);
    if (!directory) return MetricValue<std::uint64_t>::missing(MetricStatus::Unavailable);
    const int error = readGeneratedInto(joinPath(*directory, "cpu.stat"), text);
    if (error != 0) return MetricValue<std::uint64_t>::missing(readFailureStatus(error));
    const std::optional<std::uint64_t> usage = cpuStatUsageMicroseconds(text);
    return usage ? MetricValue<std::uint64_t>::of(*usage)
                 : MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
}

MetricValue<std::uint64_t> CgroupTree::memoryBytes(const std::string& group, std::string& text) const {
    return number(CgroupResource::Memory, group, unified_ ? "memory.current" : "memory.usage_in_bytes", text);
}

MetricValue<std::uint64_t> CgroupTree::workingSetBytes(const std::string& group, std::string& text) const {
    MetricValue<std::uint64_t> used = memoryBytes(group, text);
    // Read, so the group's directory is within the hierarchy.
    if (!used.available()) return used;
    if (readGeneratedInto(joinPath(*directory(CgroupResource::Memory, group), "memory.stat"), text) != 0) return used;
    const std::optional<std::uint64_t> reclaimable = memoryStatInactiveFileBytes(text, unified_);
    // The two files are read at different moments, so the cache may exceed the usage read earlier;
    // subtracting would then wrap round to a huge unsigned number, and the usage is kept whole.
    // Otherwise 500 MiB used with 120 MiB inactive gives 380 MiB.
    if (reclaimable && *reclaimable <= used.value) used.value -= *reclaimable;
    return used;
}

// Each figure carries its own status, so one unreadable file does not cost the others.
CgroupUsage CgroupTree::usage(const std::string& group, std::string& text) const {
    CgroupUsage usage;
    usage.cpuMicroseconds = cpuMicroseconds(group, text);
    usage.memoryBytes = memoryBytes(group, text);
    usage.tasks = number(CgroupResource::Tasks, group, "pids.current", text);
    return usage;
}

}  // namespace vtl::lnx
