/*
 * Judges whether a process list can be complete, given how procfs is mounted and what the viewer
 * may see. procMountOptions takes the hiding rules from the mount table and mayTraceAll reads a
 * capability from a status text. processListCompleteness weighs such facts together with the
 * number of entries that were denied.
 */
#include "linux/portable/ProcVisibility.h"

#include "linux/portable/StorageText.h"
#include "linux/portable/TextFields.h"

namespace vtl::lnx {
namespace {

constexpr int kHidePidInvisible = 2;
constexpr int kHidePidPtraceable = 4;
// The bit position of CAP_SYS_PTRACE in a capability mask.
constexpr unsigned kCapSysPtrace = 19;

// hidepid= takes the numbers before Linux 5.8 and the names since; the
// mount table shows whichever the kernel speaks.
int hidePidLevel(std::string_view value) {
    if (value == "noaccess") return 1;
    if (value == "invisible") return kHidePidInvisible;
    if (value == "ptraceable") return kHidePidPtraceable;
    // A value that is neither a known name nor a number counts as 0, no hiding.
    return static_cast<int>(unsignedFrom(value).value_or(0));
}

}  // namespace

ProcMountOptions procMountOptions(std::string_view mountInfo, std::string_view mountPoint) {
    ProcMountOptions options;
    for (const MountEntry& mount : parseMountInfo(mountInfo)) {
        if (mount.fileSystem != "proc" || mount.mountPoint != mountPoint) continue;
        // Starting afresh at each match makes the last one decide, with nothing carried over from
        // an earlier mount at the same point.
        options = {};
        std::string_view rest = mount.superOptions;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view option = rest.substr(0, comma);
            // After the last option the rest becomes empty, which ends the loop.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t equals = option.find('=');
            const std::string_view key = option.substr(0, equals);
            const std::string_view value = equals == std::string_view::npos ? std::string_view() : option.substr(equals + 1);
            if (key == "hidepid") {
                options.hidePid = hidePidLevel(value);
            } else if (key == "gid") {
                // A group that does not parse or does not fit 32 bits leaves the exempt group as
                // it was.
                if (const auto gid = unsignedFrom(value); gid && *gid <= UINT32_MAX) {
                    options.exemptGroup = static_cast<std::uint32_t>(*gid);
                }
            } else if (key == "subset") {
                options.pidSubset = value == "pid";
            }
        }
    }
    return options;
}

bool mayTraceAll(std::string_view status) {
    const std::optional<std::string_view> effective = lineValue(status, "CapEff");
    const std::optional<std::uint64_t> bits = effective ? hexadecimalFrom(*effective) : std::nullopt;
    // The shift binds tighter than the mask: a CapEff of 0000000000080000 shifted by 19 leaves 1.
    // A missing or unreadable line counts as not permitted.
    return bits && (*bits >> kCapSysPtrace & 1u) != 0;
}

MetricStatus processListCompleteness(const ProcMountOptions& options, const ProcViewer& viewer,
                                     std::size_t deniedEntries) {
    // Even one denied entry proves the list incomplete, whatever the mount options say.
    if (deniedEntries > 0) return MetricStatus::PermissionDenied;
    // Under "ptraceable" membership of the exempt group does not help, only the right to trace
    // does; under "invisible" either one is enough. Level 1 closes the contents of other users'
    // entries but still lists them, so the list counts as complete.
    const bool hidden = options.hidePid == kHidePidPtraceable
                            ? !viewer.mayTraceAll
                            : options.hidePid >= kHidePidInvisible && !viewer.inExemptGroup && !viewer.mayTraceAll;
    return hidden ? MetricStatus::PermissionDenied : MetricStatus::Available;
}

}  // namespace vtl::lnx
