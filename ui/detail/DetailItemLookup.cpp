/*
 * Finds the record a detail panel is about by scanning one snapshot's lists, and turns the panel's
 * state into a text key for that item. The lookups return pointers into the snapshot passed in, so
 * that snapshot must outlive their use. The same key is stored when a confirmed action starts and
 * compared again later, which ties a running action to its item.
 */
#include "ui/detail/DetailItemLookup.h"

#include <algorithm>

namespace vtl {

namespace {

template <typename Record, typename Matches>
const Record* findFirst(const std::vector<Record>& records, Matches matches) {
    auto found = std::find_if(records.begin(), records.end(), matches);
    return found != records.end() ? &*found : nullptr;
}

}  // namespace

const ProcessInfo* findProcess(const SystemSnapshot& snapshot, std::uint32_t pid) {
    return findFirst(snapshot.processes, [pid](const ProcessInfo& process) { return process.pid == pid; });
}

const ProcessInfo* findSameProcess(const SystemSnapshot& snapshot, std::uint32_t pid, std::int64_t creationTime) {
    const ProcessInfo* process = findProcess(snapshot, pid);
    return process != nullptr && process->creationTime == creationTime ? process : nullptr;
}

const ServiceInfo* findService(const SystemSnapshot& snapshot, const std::string& name) {
    return findFirst(snapshot.services, [&name](const ServiceInfo& service) { return service.name == name; });
}

const StartupItem* findStartupItem(const SystemSnapshot& snapshot, const std::string& id) {
    return findFirst(snapshot.startupItems, [&id](const StartupItem& item) { return item.id == id; });
}

// The kind word keeps a service and a startup item of the same name apart, since both may be in
// workingItems at once.
std::string detailItemKey(const DetailState& detail) {
    switch (detail.detailKind) {
    case DetailKind::Process: return "process " + std::to_string(detail.detailPid);
    case DetailKind::Service: return "service " + detail.detailService;
    case DetailKind::StartupItem: return "startup " + detail.detailStartup;
    case DetailKind::None: break;
    }
    return {};
}

bool detailItemWorking(const DetailState& detail) {
    const std::string key = detailItemKey(detail);
    // A closed panel has an empty key and never counts as working.
    return !key.empty() &&
           std::find(detail.workingItems.begin(), detail.workingItems.end(), key) != detail.workingItems.end();
}

}  // namespace vtl
