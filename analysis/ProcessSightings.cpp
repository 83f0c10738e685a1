#include "analysis/ProcessSightings.h"

namespace vtl {

std::string sightingKey(std::uint32_t pid, const std::string& name) {
    std::string key = std::to_string(pid);
    key += ':';
    key += name;
    return key;
}

void updateSightings(ProcessSightings& sightings, const std::vector<ProcessInfo>& processes, std::int64_t now) {
    for (const ProcessInfo& process : processes) {
        if (process.name.empty() || process.pid <= 4) continue;
        ProcessSighting& entry = sightings[sightingKey(process.pid, process.name)];
        if (entry.name.empty()) {
            entry.name = process.name;
            entry.firstSeen = now;
        }
        entry.lastSeen = now;
    }
    for (auto it = sightings.begin(); it != sightings.end();) {
        if (now - it->second.lastSeen > kSightingRetentionTicks) {
            it = sightings.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vtl
