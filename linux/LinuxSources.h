#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Clocks.h"

// Where the Linux providers read the machine and when: the procfs, sysfs
// and control-group roots (a test points them at a fixture tree) and the monotonic clock that
// rates are measured with (a test drives it).

namespace vtl::lnx {

struct LinuxSources {
    std::string procRoot = "/proc";
    std::string sysRoot = "/sys";
    // The control-group file system; empty: <sysRoot>/fs/cgroup.
    std::string cgroupRoot;
    std::function<std::int64_t()> steadyNs = &steadyNowNs;

    std::string proc(const std::string& relative) const { return procRoot + "/" + relative; }
    std::string sys(const std::string& relative) const { return sysRoot + "/" + relative; }
};

}  // namespace vtl::lnx
