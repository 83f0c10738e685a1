#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/TelemetryRecords.h"
#include "linux/ControlGroups.h"
#include "linux/LinuxSources.h"

// What each running service uses, from the control group the service
// manager keeps it in: processor time between passes, memory and tasks. A
// unit's group is asked of the manager once, and again after the unit
// restarts: it was seen stopped, or its group went away, or is a directory
// made afresh under the same path, or its processor time went back. The
// manager's unit list carries no start time or invocation id, and asking
// each unit for one would cost a call per unit and pass; the directory
// costs a stat. Used on the collector thread only.

namespace vtl::lnx {

class ServiceGroups {
public:
    // The unit's group as the manager names it ("/system.slice/cron.service"),
    // "" when it has none, nothing when the manager did not answer.
    using AskGroup = std::function<std::optional<std::string>()>;

    explicit ServiceGroups(const LinuxSources& sources);

    // Fills the service's figures: NotSupported while it is not running.
    void measure(ServiceInfo& service, bool running, const AskGroup& askGroup);
    // Forgets the services the pass since the previous call did not measure.
    void endPass();

private:
    struct Known {
        std::optional<std::string> group;
        std::optional<std::uint64_t> inode;  // of the group's directory at the last pass
        std::int64_t askedNs = 0;            // when the manager was last asked for it
        MetricValue<std::uint64_t> previousMicroseconds;
        std::int64_t previousNs = 0;
        bool seen = false;
    };

    CgroupTree tree_;
    std::function<std::int64_t()> steadyNs_;
    std::map<std::string, Known> known_;
    std::string text_;
};

}  // namespace vtl::lnx
