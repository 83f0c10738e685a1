#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ActionResult.h"
#include "core/ProcessControl.h"

// The per-process files of procfs: /proc/[pid]/stat, status and io.

namespace vtl::lnx {

struct ProcPidStat {
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    std::string comm;  // the kernel's name of the process, at most 15 bytes
    char state = 0;    // 'R', 'S', 'D', 'T', 'Z' (exited, not yet reaped)...
    std::uint64_t cpuTicks = 0;     // user + system time, in clock ticks
    std::uint32_t threadCount = 0;
    std::uint64_t startTicks = 0;   // start time after boot, in clock ticks
    std::uint64_t residentPages = 0;
    std::int32_t nice = 0;          // -20 (most favoured) to 19
    bool kernelThread = false;      // the kernel's own thread, not a program
};

// The name is everything between the first "(" and the last ")", since a
// process may put either in its own name.
std::optional<ProcPidStat> parseProcPidStat(std::string_view stat);

// The real uid of the "Uid:" line.
std::optional<std::uint32_t> realUidFromStatus(std::string_view status);

struct IoCounters {
    std::uint64_t readBytes = 0;   // rchar: bytes through read calls, cached or not, like
    std::uint64_t writeBytes = 0;  // the transfer counts Windows reports
};

std::optional<IoCounters> parseProcPidIo(std::string_view io);

// The shown name: the kernel's name, unless it is cut at 15 bytes and the
// executable's file name continues it ("gnome-shell-cal" for
// "gnome-shell-calendar-server"); the file name when the kernel gave none.
std::string processName(const std::string& comm, std::string_view imagePath);

// The Windows-like class of a nice value: 15 and above Low, 1 to 14 Below
// normal, 0 Normal, -1 to -9 Above normal, -10 and below High.
PriorityClass priorityFromNice(std::int32_t nice);
// The nice value a class is set as: Low 19, Below normal 10, Normal 0, Above
// normal -5, High -10, Realtime -20 (the most a nice value gives).
std::int32_t niceFor(PriorityClass priority);

// Asking a process to end (SIGTERM), which it may catch or ignore, or
// killing it (SIGKILL), which it cannot.
enum class EndSignal { Terminate, Kill };

// The result of signalling `pid`, from the errno of the signal (0 when it
// was delivered) and whether the process was then seen to end; the texts
// are those of Windows where it has them.
ActionResult endResult(std::uint32_t pid, int error, EndSignal signal, bool ended);

// Whether a /proc entry name is a process's: decimal digits only.
bool isProcessId(const char* name);

}  // namespace vtl::lnx
