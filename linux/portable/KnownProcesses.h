#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/MetricStatus.h"
#include "linux/portable/ProcPidText.h"
#include "sampling/ImagePathCache.h"

// What the process provider has read about each living process and need not
// read again every second. A process is known by its id and start time. Its
// executable is read once, and again when the kernel's name of it changes:
// a process that calls execve keeps its id and start time. Its user and I/O counters are read again only
// once it has used processor time: a process that did not run made no read,
// write or setuid call, so neither can have changed. (Processor time is
// counted in clock ticks, so a process that ran for less than one may be read
// an enumeration later; its I/O is then counted there, not lost.) Used only by
// the enumerating (collector) thread.

namespace vtl::lnx {

struct KnownProcess {
    std::string comm;  // the name the image path was read under
    std::string imagePath;
    std::string user;
    std::uint64_t cpuTicks = 0;
    std::optional<IoCounters> io;
    MetricStatus ioMissing = MetricStatus::Unavailable;
};

class KnownProcesses {
public:
    struct Lookup {
        KnownProcess& process;
        bool isNew;
    };

    // The entry of this process, a default one when it was not seen before;
    // either way it counts as seen in this enumeration.
    Lookup find(const sampling::ProcessIdentity& process);

    // Drops the processes not asked about since the previous call: they have
    // exited. Called once after each enumeration.
    void forgetUnseen();

    std::size_t size() const { return processes_.size(); }

private:
    struct IdentityHash {
        std::size_t operator()(const sampling::ProcessIdentity& process) const {
            return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(process.createTime) * 0x9E3779B97F4A7C15ull ^
                                              process.pid);
        }
    };
    struct Entry {
        KnownProcess process;
        std::uint64_t lastSeen = 0;
    };

    std::unordered_map<sampling::ProcessIdentity, Entry, IdentityHash> processes_;
    std::uint64_t generation_ = 0;
};

}  // namespace vtl::lnx
