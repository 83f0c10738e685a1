/*
 * Checks how the program finds out whether its process list is whole. procMountOptions reads the
 * hidepid, gid and subset options of the proc mount from a mount table, and mayTraceAll reads the
 * tracing capability from a status file. processListCompleteness combines those options with the
 * viewer's rights and the number of processes that refused to be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "linux/portable/ProcVisibility.h"

namespace vtl::lnx {
namespace {

// The mount table of a host whose /proc was remounted by an administrator,
// or given to a service by systemd (ProtectProc=, ProcSubset=).
std::string mountInfoWithProc(const std::string& superOptions) {
    return "22 28 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
           "23 28 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:14 - proc proc " +
           superOptions +
           "\n"
           "28 1 253:0 / / rw,relatime shared:1 - ext4 /dev/mapper/root rw,errors=remount-ro\n";
}

TEST(ProcVisibilityTest, CompletenessByMountOptionsViewerAndRefusals) {
    const ProcViewer stranger{false, false};
    const ProcViewer groupMember{true, false};
    const ProcViewer tracer{false, true};
    // denied matters even where the options hide nothing: one refusal is enough to call the list
    // partial. With noaccess the processes stay listed, so only actual refusals count, while
    // invisible and ptraceable make the list partial with none. Group membership lifts invisible
    // but not ptraceable; the right to trace lifts both.
    const struct {
        const char* what;
        std::string superOptions;
        ProcViewer viewer;
        std::size_t denied;
        MetricStatus completeness;
    } cases[] = {
        {"plain /proc", "rw", stranger, 0, MetricStatus::Available},
        {"invisible, by name", "rw,hidepid=invisible", stranger, 0, MetricStatus::PermissionDenied},
        {"invisible, by number (before Linux 5.8)", "rw,hidepid=2", stranger, 0, MetricStatus::PermissionDenied},
        {"invisible, but in the gid= group", "rw,gid=27,hidepid=invisible", groupMember, 0, MetricStatus::Available},
        {"invisible, but may trace all", "rw,hidepid=2", tracer, 0, MetricStatus::Available},
        {"noaccess: listed, nothing refused (own processes only)", "rw,hidepid=noaccess", stranger, 0,
         MetricStatus::Available},
        {"noaccess: listed, three refused (EPERM)", "rw,hidepid=1", stranger, 3, MetricStatus::PermissionDenied},
        {"refusals with no option seen (EACCES)", "rw", stranger, 1, MetricStatus::PermissionDenied},
        {"ptraceable: the group does not help", "rw,gid=27,hidepid=ptraceable", groupMember, 0,
         MetricStatus::PermissionDenied},
        {"ptraceable, may trace all", "rw,hidepid=4", tracer, 0, MetricStatus::Available},
        {"subset=pid hides files, not processes", "rw,subset=pid", stranger, 0, MetricStatus::Available},
        {"systemd's ProtectProc=invisible with ProcSubset=pid", "rw,hidepid=invisible,subset=pid", stranger, 0,
         MetricStatus::PermissionDenied},
        {"hidepid=off", "rw,hidepid=off", stranger, 0, MetricStatus::Available},
    };
    for (const auto& c : cases) {
        const ProcMountOptions options = procMountOptions(mountInfoWithProc(c.superOptions), "/proc");
        EXPECT_EQ(processListCompleteness(options, c.viewer, c.denied), c.completeness) << c.what;
    }
}

TEST(ProcVisibilityTest, MountOptionsOfTheProcMountInSight) {
    const ProcMountOptions options = procMountOptions(mountInfoWithProc("rw,gid=27,hidepid=invisible,subset=pid"), "/proc");
    // The name "invisible" and the number 2 mean the same and end up as one value.
    EXPECT_EQ(options.hidePid, 2);
    EXPECT_EQ(options.exemptGroup, 27u);
    EXPECT_TRUE(options.pidSubset);
    // Another mount point, or no proc mount at all: nothing hidden.
    EXPECT_EQ(procMountOptions(mountInfoWithProc("rw,hidepid=2"), "/srv/proc").hidePid, 0);
    // An empty table, as when it could not be read, counts as nothing hidden.
    EXPECT_EQ(procMountOptions("", "/proc").hidePid, 0);
    // Mounted again over itself: the later mount is the one in sight.
    const ProcMountOptions remounted =
        procMountOptions(mountInfoWithProc("rw,hidepid=2") +
                             "90 23 0:60 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw\n",
                         "/proc");
    EXPECT_EQ(remounted.hidePid, 0);
    EXPECT_FALSE(remounted.exemptGroup);
}

TEST(ProcVisibilityTest, TracingCapabilityFromTheStatusFile) {
    // The value is a hexadecimal mask: 80000 has bit 19 set, 40000 only bit 18. Text that is no
    // number grants nothing.
    const struct {
        const char* capEff;
        bool mayTrace;
    } cases[] = {
        {"000001ffffffffff", true},  // root
        {"0000000000080000", true},  // CAP_SYS_PTRACE alone (bit 19)
        {"0000000000000000", false},
        {"0000000000040000", false},  // CAP_SYS_CHROOT, its neighbour
        {"zz", false},
    };
    for (const auto& c : cases) {
        // The CapInh line comes first and is all zeros, so the rows expecting true pass only if
        // the CapEff line is the one read.
        EXPECT_EQ(mayTraceAll(std::string("Name:\tx\nCapInh:\t0000000000000000\nCapEff:\t") + c.capEff + "\n"),
                  c.mayTrace)
            << c.capEff;
    }
    // A status text without a CapEff line counts as having no right to trace.
    EXPECT_FALSE(mayTraceAll("Name:\tx\n"));
}

}  // namespace
}  // namespace vtl::lnx
