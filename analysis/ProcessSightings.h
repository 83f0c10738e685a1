#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analysis/InsightTime.h"
#include "core/TelemetryRecords.h"

namespace vtl {

// One process identity (id and name) as the evaluations have seen it.
struct ProcessSighting {
    std::string name;  // as first seen; empty only in an entry not yet filled
    std::int64_t firstSeen = 0;
    std::int64_t lastSeen = 0;
};

// Keyed by "<pid>:<name>" in byte-wise ascending order, so a program
// restarted under a new id is a new identity.
using ProcessSightings = std::map<std::string, ProcessSighting>;

// Thirty minutes without a sighting forgets an identity.
inline constexpr std::int64_t kSightingRetentionTicks = 1'800 * kTicksPerSecond;

// Records every named process above the system's pseudo-processes (pid 4
// and lower) as seen at `now`, then forgets identities last seen more than
// the retention ago; one exactly at the retention age stays. The monitor's
// own process (`monitorPid`, 0 for none) is never recorded: it is always
// "recently started" when someone first looks, and no finding about a
// launch should be about the program reporting it.
void updateSightings(ProcessSightings& sightings, const std::vector<ProcessInfo>& processes, std::int64_t now,
                     std::uint32_t monitorPid = 0);

}  // namespace vtl
