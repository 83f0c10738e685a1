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

const ServiceInfo* findService(const SystemSnapshot& snapshot, const std::string& name) {
    return findFirst(snapshot.services, [&name](const ServiceInfo& service) { return service.name == name; });
}

const StartupItem* findStartupItem(const SystemSnapshot& snapshot, const std::string& id) {
    return findFirst(snapshot.startupItems, [&id](const StartupItem& item) { return item.id == id; });
}

}  // namespace vtl
