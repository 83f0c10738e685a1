/*
 * Checks descendantsDeepestFirst, which collects the processes below a given one by parent id and
 * returns the deepest first. Small tables of id, parent id and creation time are turned into
 * process records, and the pointers found are reduced to ids for comparison. Creation times matter
 * as much as ids, because a parent id may be stale or part of a loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ProcessDescendants.h"

namespace vtl {
namespace {

struct Proc {
    std::uint32_t pid;
    std::uint32_t parentPid;
    std::int64_t created;
};

std::vector<ProcessInfo> processList(const std::vector<Proc>& rows) {
    std::vector<ProcessInfo> processes;
    for (const Proc& row : rows) {
        ProcessInfo& process = processes.emplace_back();
        process.pid = row.pid;
        process.parentPid = row.parentPid;
        process.creationTime = row.created;
    }
    return processes;
}

std::vector<std::uint32_t> pidsOf(const std::vector<const ProcessInfo*>& found) {
    std::vector<std::uint32_t> pids;
    for (const ProcessInfo* process : found) pids.push_back(process->pid);
    return pids;
}

TEST(ProcessDescendants, WalksDownByParentIdDeepestFirst) {
    struct Case {
        const char* name;
        std::vector<Proc> processes;
        // Given by id and creation time, as it may be missing from the list.
        Proc top;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"two children and a grandchild", {{100, 1, 10}, {200, 100, 20}, {300, 100, 30}, {400, 200, 40}},
         {100, 1, 10}, {400, 300, 200}},
        {"a deeper branch comes before a shallow one",
         {{1, 0, 1}, {2, 1, 2}, {5, 1, 3}, {3, 2, 4}, {4, 3, 5}}, {1, 0, 1}, {4, 3, 5, 2}},
        {"no children", {{100, 1, 10}, {200, 1, 20}}, {100, 1, 10}, {}},
        {"the top need not be listed any more", {{200, 100, 20}}, {100, 1, 10}, {200}},
        {"a reused parent id: the record started before the top is not its child, nor what hangs below it",
         {{100, 1, 50}, {200, 100, 20}, {300, 200, 60}, {400, 100, 60}}, {100, 1, 50}, {400}},
        {"a child started in the very tick of its parent is not taken", {{100, 1, 10}, {200, 100, 10}},
         {100, 1, 10}, {}},
        {"a loop of parent ids: taken once, the walk ends",
         {{500, 501, 10}, {501, 500, 20}, {502, 501, 30}}, {500, 501, 10}, {502, 501}},
        {"from inside the loop, the older member is not below", {{500, 501, 10}, {501, 500, 20}, {502, 501, 30}},
         {501, 500, 20}, {502}},
        {"a loop of processes whose times are unknown", {{7, 8, 0}, {8, 7, 0}}, {7, 8, 0}, {}},
        {"a process naming itself as its parent", {{7, 7, 10}, {9, 7, 20}}, {7, 7, 10}, {9}},
    };
    for (const Case& c : cases) {
        // Kept in a local because the result holds pointers to process records.
        const std::vector<ProcessInfo> processes = processList(c.processes);
        const std::vector<const ProcessInfo*> found = descendantsDeepestFirst(processes, c.top.pid, c.top.created);
        EXPECT_EQ(pidsOf(found), c.expected) << c.name;
        // Each process comes before the one that started it.
        for (std::size_t i = 0; i < found.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(found[j]->pid, found[i]->parentPid) << c.name;
        }
    }
}

TEST(ProcessDescendants, AWideAndDeepTreeIsWalkedOnce) {
    // 2000 processes: a chain of 1000 and 1000 children of its middle.
    std::vector<Proc> rows;
    // Creation times equal the ids, so each process is later than its parent.
    for (std::uint32_t i = 1; i <= 1000; ++i) rows.push_back({i, i - 1, i});
    for (std::uint32_t i = 1001; i <= 2000; ++i) rows.push_back({i, 500, i});
    const std::vector<ProcessInfo> processes = processList(rows);
    const std::vector<std::uint32_t> pids = pidsOf(descendantsDeepestFirst(processes, 1, 1));
    // All 2000 but the top itself. Process 1000 ends the longest chain and comes first; 2 is the
    // only direct child of the top and comes last.
    ASSERT_EQ(pids.size(), 1999u);
    EXPECT_EQ(pids.front(), 1000u);
    EXPECT_EQ(pids.back(), 2u);
    std::vector<std::uint32_t> sorted = pids;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal ids would be neighbours.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no process twice";
}

}  // namespace
}  // namespace vtl
