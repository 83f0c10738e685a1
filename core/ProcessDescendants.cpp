/*
 * Walks a process list breadth first, using an index from parent id to list positions; the list of
 * processes found doubles as the queue of parents still to visit. The pointers returned point into
 * the caller's vector, which must stay alive and unchanged while they are used.
 */
#include "core/ProcessDescendants.h"

#include <cstddef>
#include <unordered_map>

namespace vtl {

std::vector<const ProcessInfo*> descendantsDeepestFirst(const std::vector<ProcessInfo>& processes, std::uint32_t pid,
                                                        std::int64_t creationTime) {
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> byParent;
    std::vector<bool> taken(processes.size(), false);
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const ProcessInfo& process = processes[i];
        if (process.pid == pid && process.creationTime == creationTime) taken[i] = true;  // the top itself
        byParent[process.parentPid].push_back(i);
    }
    // Level by level from the top; reversed, the deepest come first.
    std::vector<const ProcessInfo*> found;
    const auto takeChildrenOf = [&](std::uint32_t parentPid, std::int64_t parentCreated) {
        const auto children = byParent.find(parentPid);
        if (children == byParent.end()) return;
        for (std::size_t i : children->second) {
            const ProcessInfo& child = processes[i];
            // An equal start time is refused too: a child stamped 100 under a parent stamped 100
            // is skipped.
            if (taken[i] || child.pid == parentPid || child.creationTime <= parentCreated) continue;
            taken[i] = true;
            found.push_back(&child);
        }
    };
    takeChildrenOf(pid, creationTime);
    // found grows during this loop, so it goes by index: push_back may invalidate iterators.
    for (std::size_t next = 0; next < found.size(); ++next) takeChildrenOf(found[next]->pid, found[next]->creationTime);
    return {found.rbegin(), found.rend()};
}

}  // namespace vtl
