#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/MetricValue.h"
#include "linux/LinuxSources.h"
#include "linux/portable/CgroupText.h"

// The control-group file system (/sys/fs/cgroup): the unified hierarchy, or
// one hierarchy per controller (older and hybrid hosts), where a group's
// files sit under <root>/<controller>/<path>. A figure whose file cannot be
// read carries the reason, never 0; one of a group outside the hierarchy
// (see groupPathWithin) is Unavailable and its files are not opened.

namespace vtl::lnx {

struct CgroupUsage {
    MetricValue<std::uint64_t> cpuMicroseconds;  // processor time since the group was made
    MetricValue<std::uint64_t> memoryBytes;
    MetricValue<std::uint64_t> tasks;
};

enum class CgroupResource { Cpu, CpuUsage, Memory, Tasks };

class CgroupTree {
public:
    explicit CgroupTree(const LinuxSources& sources);

    bool unified() const { return unified_; }
    // The directory of `group` ("/system.slice/cron.service") in the
    // hierarchy that holds `resource`; nothing for a group outside it.
    std::optional<std::string> directory(CgroupResource resource, const std::string& group) const;
    // Where a process sits in the hierarchy of `resource`: its line of
    // /proc/<pid>/cgroup for that hierarchy, or nothing.
    const std::string* groupOf(const CgroupMembership& membership, CgroupResource resource) const;

    // The inode of `group`'s directory in the hierarchy that keeps its
    // processor time; nothing where there is none. A group removed and made
    // again under the same path (a restarted unit's) has another: the kernel
    // numbers its directories without reusing a number soon.
    std::optional<std::uint64_t> inode(const std::string& group) const;

    // Processor time, memory in use and tasks of `group`; `text` is the
    // caller's read buffer.
    CgroupUsage usage(const std::string& group, std::string& text) const;
    // The processor time alone, and the memory in use alone.
    MetricValue<std::uint64_t> cpuMicroseconds(const std::string& group, std::string& text) const;
    MetricValue<std::uint64_t> memoryBytes(const std::string& group, std::string& text) const;
    // The memory in use less the file cache the kernel would reclaim first:
    // what a limit is near running out of. The memory in use as it is where
    // memory.stat cannot be read.
    MetricValue<std::uint64_t> workingSetBytes(const std::string& group, std::string& text) const;

private:
    // A number read from the file `name` of `group`'s directory for `resource`.
    MetricValue<std::uint64_t> number(CgroupResource resource, const std::string& group, const char* name,
                                      std::string& text) const;

    std::string root_;
    bool unified_ = false;
};

// A number read from one file of a group; the reason when it cannot be read.
MetricValue<std::uint64_t> groupFileNumber(const std::string& path, std::string& text);

}  // namespace vtl::lnx
