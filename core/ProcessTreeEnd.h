#pragma once

#include <cstdint>
#include <vector>

#include "core/ActionResult.h"
#include "core/ProviderInterfaces.h"

namespace vtl {

// A process to end, named as the system names it: a pid alone could by now
// belong to a later process.
struct ProcessToEnd {
    std::uint32_t pid = 0;
    std::int64_t creationTime = 0;
};

// Ends the processes one after another, in the order given, each through the
// provider's terminate (which logs each ending and records its event as for
// a single process), and sums the outcomes up in one result.
ActionResult endProcesses(IProcessProvider& provider, const std::vector<ProcessToEnd>& processes);

// One result for the outcomes of ending several processes, e.g. "Ended 6 of
// 7 processes; 1 could not be ended: Access is denied.". A process that had
// already exited is neither ended nor a failure; each different reason for a
// failure is named once. Succeeds when every process is gone.
ActionResult processesEndedResult(const std::vector<ActionResult>& outcomes);

}  // namespace vtl
