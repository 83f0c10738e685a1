#pragma once

#include <cstdint>
#include <vector>

#include "core/TelemetryRecords.h"

namespace vtl {

// The processes below the one with `pid` that started at `creationTime`,
// found in a snapshot's list by parent id, deepest first: every process
// comes before its parent, so ending them in this order never leaves an
// orphan behind for a moment. A record counts as a child only when it
// started after its parent, since a parent id may name an unrelated process
// that took over the id after the parent exited; each record is taken at
// most once, so a loop of parent ids ends the walk.
std::vector<const ProcessInfo*> descendantsDeepestFirst(const std::vector<ProcessInfo>& processes, std::uint32_t pid,
                                                        std::int64_t creationTime);

}  // namespace vtl
