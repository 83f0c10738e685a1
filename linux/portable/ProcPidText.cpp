/*
 * Turns the text of a process's procfs files into typed values, and maps names, nice values and
 * signal outcomes to what is shown. Each parser takes the whole text and returns nothing when a
 * value it needs is missing or not a number, so a caller does not get a half-filled record. The
 * functions share no state and can be called in any order.
 */
#include "linux/portable/ProcPidText.h"

#include <cerrno>
#include <vector>

#include "linux/portable/TextFields.h"
#include "sampling/DecimalText.h"
#include "sampling/ProcessControlRules.h"

namespace vtl::lnx {

namespace {

// The kernel keeps the name in 16 bytes with its terminator, so a longer name arrives cut to 15.
constexpr std::size_t kCommBytes = 15;

}  // namespace

std::optional<ProcPidStat> parseProcPidStat(std::string_view stat) {
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    // With ")" before "(" the length taken for the name below would wrap around, so such text is
    // refused here.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const std::optional<std::uint64_t> pid = unsignedFrom(stat.substr(0, open));
    // After the name: state(3) ppid(4) pgrp session tty tpgid flags minflt
    // cminflt majflt cmajflt utime(14) stime(15) cutime cstime priority nice(19)
    // num_threads(20) itrealvalue starttime(22) vsize rss(24).
    const std::vector<std::string_view> fields = columns(stat.substr(close + 1));
    // Counting starts after the name, so field n sits at index n - 3. The last one read, rss (24),
    // is index 21, which is why 22 columns are required before any lookup.
    if (!pid || *pid > UINT32_MAX || fields.size() < 22) return std::nullopt;
    auto field = [&](std::size_t number) { return unsignedFrom(fields[number - 3]); };
    const auto parent = field(4);
    const auto userTicks = field(14);
    const auto systemTicks = field(15);
    const auto threads = field(20);
    const auto start = field(22);
    const auto resident = field(24);
    const auto flags = field(9);
    // Nice is the one column here that can be negative, so it is read as signed.
    const std::optional<std::int64_t> nice = signedFrom(fields[19 - 3]);
    if (!parent || !userTicks || !systemTicks || !threads || !start || !resident || !flags || !nice) return std::nullopt;
    ProcPidStat result;
    result.pid = static_cast<std::uint32_t>(*pid);
    result.parentPid = static_cast<std::uint32_t>(*parent);
    result.comm = std::string(stat.substr(open + 1, close - open - 1));
    result.state = fields[0].empty() ? 0 : fields[0][0];
    result.cpuTicks = *userTicks + *systemTicks;
    result.threadCount = static_cast<std::uint32_t>(*threads);
    result.startTicks = *start;
    result.residentPages = *resident;
    result.nice = static_cast<std::int32_t>(*nice);
    // PF_KTHREAD of the task flags.
    result.kernelThread = (*flags & 0x00200000u) != 0;
    return result;
}

std::optional<std::uint32_t> realUidFromStatus(std::string_view status) {
    const std::optional<std::string_view> uids = lineValue(status, "Uid");
    if (!uids) return std::nullopt;
    const std::vector<std::string_view> fields = columns(*uids);
    if (fields.empty()) return std::nullopt;
    // The line lists the real, effective, saved and filesystem uids in that order; the first is
    // the real one.
    const std::optional<std::uint64_t> uid = unsignedFrom(fields[0]);
    if (!uid || *uid > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(*uid);
}

std::optional<IoCounters> parseProcPidIo(std::string_view io) {
    const auto read = lineValue(io, "rchar");
    const auto written = lineValue(io, "wchar");
    if (!read || !written) return std::nullopt;
    const auto readBytes = unsignedFrom(*read);
    const auto writeBytes = unsignedFrom(*written);
    if (!readBytes || !writeBytes) return std::nullopt;
    return IoCounters{*readBytes, *writeBytes};
}

std::string processName(const std::string& comm, std::string_view imagePath) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // file name. An empty path gives an empty name.
    const std::string_view fileName = imagePath.substr(imagePath.rfind('/') + 1);
    if (comm.empty()) return std::string(fileName);
    // A shorter name was not cut, and a 15-byte one that the file name does not continue may have
    // been set by the process itself; both stay as the kernel gives them.
    if (comm.size() == kCommBytes && fileName.size() > kCommBytes && fileName.starts_with(comm)) {
        return std::string(fileName);
    }
    return comm;
}

// The tests run from high to low and each relies on those before it: -9 is still AboveNormal, -10
// falls through to High. Realtime is not returned, so a process set to -20 by niceFor reads back
// as High.
PriorityClass priorityFromNice(std::int32_t nice) {
    if (nice >= 15) return PriorityClass::Low;
    if (nice >= 1) return PriorityClass::BelowNormal;
    if (nice == 0) return PriorityClass::Normal;
    if (nice >= -9) return PriorityClass::AboveNormal;
    return PriorityClass::High;
}

std::int32_t niceFor(PriorityClass priority) {
    switch (priority) {
    case PriorityClass::Low: return 19;
    case PriorityClass::BelowNormal: return 10;
    case PriorityClass::AboveNormal: return -5;
    case PriorityClass::High: return -10;
    case PriorityClass::Realtime: return -20;
    case PriorityClass::Normal: break;
    }
    return 0;
}

ActionResult endResult(std::uint32_t pid, int error, EndSignal signal, bool ended) {
    const std::string id = sampling::decimalUnsigned32(pid);
    const bool killing = signal == EndSignal::Kill;
    switch (error) {
        case 0:
            if (ended) return {true, false, "Process " + id + (killing ? " killed" : " terminated")};
            if (killing) return {false, false, "Process " + id + " was killed but has not ended yet"};
            return {false, false, "Process " + id + " is still running: it did not end when asked", false, true};
        case EPERM: return {false, true, "Access denied: terminating this process requires elevation"};
        // Other errors, such as ESRCH for a process already gone, take the shared wording with the
        // errno as its code. `ended` counts only when the signal was delivered.
        default: return sampling::couldNotOpenProcess(pid, static_cast<std::uint32_t>(error));
    }
}

bool isProcessId(const char* name) {
    // The loop below would accept an empty name, having no character to reject.
    if (*name == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

}  // namespace vtl::lnx
