/*
 * Updates the sightings map in two passes: the first stamps each eligible process with `now`, the
 * second erases identities whose stamp is too old. Stamping first keeps a process that is present
 * now, however long ago the previous call was.
 */
#include "analysis/ProcessSightings.h"

namespace vtl {

namespace {

void writeKey(std::string& key, std::uint32_t pid, const std::string& name) {
    key.clear();
    key += std::to_string(pid);
    key += ':';
    key += name;
}

}  // namespace

void updateSightings(ProcessSightings& sightings, const std::vector<ProcessInfo>& processes, std::int64_t now,
                     std::uint32_t monitorPid) {
    // One key buffer for the whole walk: most processes are already known,
    // so a lookup should not cost an allocation.
    std::string key;
    for (const ProcessInfo& process : processes) {
        if (process.name.empty() || process.pid <= 4 || process.pid == monitorPid) continue;
        writeKey(key, process.pid, process.name);
        auto entry = sightings.find(key);
        if (entry == sightings.end()) entry = sightings.try_emplace(key).first;
        ProcessSighting& sighting = entry->second;
        // An empty name marks an entry just created, so firstSeen is set once and later sightings
        // move only lastSeen.
        if (sighting.name.empty()) {
            sighting.name = process.name;
            sighting.firstSeen = now;
        }
        sighting.lastSeen = now;
    }
    for (auto it = sightings.begin(); it != sightings.end();) {
        if (now - it->second.lastSeen > kSightingRetentionTicks) {
            // erase returns the next element, so only the other branch advances.
            it = sightings.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vtl
