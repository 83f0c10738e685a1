#pragma once

#include <cstdint>
#include <string>

#include "core/SystemSnapshot.h"
#include "ui/detail/DetailState.h"

namespace vtl {

// The item a detail panel shows, looked up afresh in each snapshot: the
// first record with the key, or null when the snapshot no longer has it.
const ProcessInfo* findProcess(const SystemSnapshot& snapshot, std::uint32_t pid);
// The process with this pid only while it is still the one started at
// `creationTime`: a pid the system handed on names another program.
const ProcessInfo* findSameProcess(const SystemSnapshot& snapshot, std::uint32_t pid, std::int64_t creationTime);
const ServiceInfo* findService(const SystemSnapshot& snapshot, const std::string& name);
const StartupItem* findStartupItem(const SystemSnapshot& snapshot, const std::string& id);

// Names the item the detail panel shows ("process 4242", "service Spooler",
// "startup <id>"); empty when the panel is closed.
std::string detailItemKey(const DetailState& detail);

// Whether a confirmed action on the item the panel shows is still running.
bool detailItemWorking(const DetailState& detail);

}  // namespace vtl
