#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/MetricStatus.h"

// Whether a listing of /proc shows every process. Mounted with hidepid=,
// /proc shows each user only their own processes: with "noaccess" (1) the
// others' directories are listed but refuse to be read (EPERM), with
// "invisible" (2) and "ptraceable" (4) they are not listed at all. The group
// named by gid= sees everything under 1 and 2; under 4, and without the
// group, only a holder of CAP_SYS_PTRACE does. subset=pid hides the files
// that are not about processes, never a process.

namespace vtl::lnx {

struct ProcMountOptions {
    int hidePid = 0;  // 0 off, 1 noaccess, 2 invisible, 4 ptraceable
    std::optional<std::uint32_t> exemptGroup;  // gid=
    bool pidSubset = false;                    // subset=pid
};

// The options of the proc file system mounted (last, so in sight) at
// `mountPoint`, from the text of /proc/self/mountinfo; the defaults when
// there is none.
ProcMountOptions procMountOptions(std::string_view mountInfo, std::string_view mountPoint);

// Who is looking at /proc.
struct ProcViewer {
    bool inExemptGroup = false;  // a member of the mount's gid= group
    bool mayTraceAll = false;    // holds CAP_SYS_PTRACE
};

// Whether the effective capabilities of a /proc/[pid]/status text include
// CAP_SYS_PTRACE.
bool mayTraceAll(std::string_view status);

// Whether an enumeration holds every process: Available when it does,
// PermissionDenied when the mount hides processes from this viewer or
// `deniedEntries` process directories refused to be read.
MetricStatus processListCompleteness(const ProcMountOptions& options, const ProcViewer& viewer,
                                     std::size_t deniedEntries);

}  // namespace vtl::lnx
