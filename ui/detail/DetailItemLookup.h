#pragma once

#include <cstdint>
#include <string>

#include "core/SystemSnapshot.h"

namespace vtl {

// The item a detail panel shows, looked up afresh in each snapshot: the
// first record with the key, or null when the snapshot no longer has it.
const ProcessInfo* findProcess(const SystemSnapshot& snapshot, std::uint32_t pid);
const ServiceInfo* findService(const SystemSnapshot& snapshot, const std::string& name);
const StartupItem* findStartupItem(const SystemSnapshot& snapshot, const std::string& id);

}  // namespace vtl
