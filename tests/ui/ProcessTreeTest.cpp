/*
 * Checks how a flat process list becomes a forest of parent and child nodes, and how that forest
 * is flattened into display rows. The tests write their lists as pid and parent pairs, which
 * processList turns into ProcessInfo records in the same order. Nesting is compared as compact
 * text from shape. Row order, depth and the record behind each row are read from the flattened
 * rows, for which the same list is passed to both the building and the flattening step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/pages/processes/ProcessTree.h"

namespace vtl {
namespace {

struct Proc {
    std::uint32_t pid;
    std::uint32_t parentPid;
    // The default lets tests that look at nesting alone leave the name out, as in {1, 0}.
    const char* name = "";
};

std::vector<ProcessInfo> processList(const std::vector<Proc>& rows) {
    std::vector<ProcessInfo> processes;
    for (const Proc& row : rows) {
        ProcessInfo& process = processes.emplace_back();
        process.pid = row.pid;
        process.parentPid = row.parentPid;
        process.name = row.name;
    }
    return processes;
}

// "1(2(3),4) 5": the roots apart, each node's children in parentheses.
std::string shape(const std::vector<ProcessTreeNode>& nodes, const char* separator = " ") {
    std::string text;
    for (const ProcessTreeNode& node : nodes) {
        // An empty text marks the first node, since each node adds at least one digit; the
        // separator therefore never leads.
        if (!text.empty()) text += separator;
        text += std::to_string(node.pid);
        // Nested levels join with commas at any depth, so a blank can only stand between roots.
        if (!node.children.empty()) text += "(" + shape(node.children, ",") + ")";
    }
    return text;
}

// "pid@depth:name" for each display row.
std::vector<std::string> rowsOf(const std::vector<ProcessInfo>& processes) {
    std::vector<std::string> rows;
    for (const ProcessRow& row : flattenProcessTree(BuildProcessTree(processes), processes)) {
        // A row without a record is written as "none", so it shows up as a readable mismatch
        // instead of a null dereference.
        rows.push_back(row.process == nullptr ? "none"
                                              : std::to_string(row.process->pid) + "@" + std::to_string(row.depth) +
                                                    ":" + row.process->name);
    }
    return rows;
}

// Roots keep list order. In the longer cycle, 1, 2 and 3 name each other in a ring and all become
// roots, while 4 stays under 2 and 5 under 4, because no parent link from the ring leads back to
// them.
TEST(ProcessTree, RootsAndChildren) {
    struct Case {
        const char* name;
        std::vector<Proc> processes;
        std::string shape;
    } cases[] = {
        {"empty list", {}, ""},
        {"parent 0 is a root, children in list order", {{1, 0}, {3, 1}, {2, 1}}, "1(3,2)"},
        {"two processes naming each other are both roots; a third hangs below one",
         {{10, 11}, {11, 10}, {12, 10}},
         "10(12) 11"},
        {"a process whose parent has exited is a root", {{5, 999}, {6, 5}}, "5(6)"},
        {"a process naming itself is a root without a child from that link", {{7, 7}, {8, 7}}, "7(8)"},
        {"every member of a longer cycle is a root; one leading into it is not",
         {{1, 2}, {2, 3}, {3, 1}, {4, 2}, {5, 4}},
         "1 2(4(5)) 3"},
        {"a cycle found from a process leading into it", {{4, 2}, {1, 2}, {2, 1}}, "1 2(4)"},
        {"a duplicate pid keeps the children under its first record", {{1, 0}, {2, 1}, {1, 0}, {3, 1}},
         "1(2,3) 1"},
        {"a child listed before its parent", {{2, 1}, {1, 0}}, "1(2)"},
        {"grandchildren", {{1, 0}, {2, 1}, {3, 2}, {4, 1}}, "1(2(3),4)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape(BuildProcessTree(processList(c.processes))), c.shape) << c.name;
    }
}

TEST(ProcessTree, RowsArePreOrderWithDepth) {
    auto processes = processList({{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}, {4, 1, "d"}, {9, 0, "e"}});
    EXPECT_EQ(rowsOf(processes), (std::vector<std::string>{"1@0:a", "2@1:b", "3@2:c", "4@1:d", "9@0:e"}));
}

// The second record with pid 1 still gets a root row, but the record is found by pid, so "second"
// never appears. The child hangs under the first root alone.
TEST(ProcessTree, BothRowsOfADuplicatePidShowTheFirstRecord) {
    auto processes = processList({{1, 0, "first"}, {2, 1, "child"}, {1, 0, "second"}});
    EXPECT_EQ(rowsOf(processes), (std::vector<std::string>{"1@0:first", "2@1:child", "1@0:first"}));
}

// Mixes a two-member cycle with a branch below it, a process naming itself and one whose parent 77
// is not listed; the seven processes must give seven rows.
TEST(ProcessTree, EveryProcessAppearsOnceEvenWithCycles) {
    auto processes = processList({{1, 2}, {2, 1}, {3, 1}, {4, 3}, {5, 5}, {6, 77}, {7, 6}});
    EXPECT_EQ(rowsOf(processes).size(), processes.size());
}

TEST(ProcessTree, ALongChainNestsFully) {
    std::vector<Proc> chain;
    // Pid 1 names parent 0 and is the root; each later pid names the one before it, so pid 3000
    // lies 2999 levels down.
    for (std::uint32_t pid = 1; pid <= 3000; ++pid) chain.push_back({pid, pid - 1});
    auto processes = processList(chain);
    std::vector<ProcessRow> rows = flattenProcessTree(BuildProcessTree(processes), processes);
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_EQ(rows.size(), 3000u);
    EXPECT_EQ(rows.back().process->pid, 3000u);
    EXPECT_EQ(rows.back().depth, 2999);
}

}  // namespace
}  // namespace vtl
