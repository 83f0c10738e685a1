#include "ui/pages/processes/ProcessTree.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace vtl {

namespace {

constexpr std::size_t noParent = static_cast<std::size_t>(-1);

// Pid to list index; when a pid occurs twice the first record stands for it.
std::unordered_map<std::uint32_t, std::size_t> firstIndexByPid(const std::vector<ProcessInfo>& processes) {
    std::unordered_map<std::uint32_t, std::size_t> index;
    index.reserve(processes.size());
    for (std::size_t i = 0; i < processes.size(); ++i) index.emplace(processes[i].pid, i);
    return index;
}

std::vector<std::size_t> parentIndices(const std::vector<ProcessInfo>& processes) {
    const auto index = firstIndexByPid(processes);
    std::vector<std::size_t> parent(processes.size(), noParent);
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const ProcessInfo& process = processes[i];
        if (process.parentPid == 0 || process.parentPid == process.pid) continue;
        if (auto found = index.find(process.parentPid); found != index.end()) parent[i] = found->second;
    }
    return parent;
}

// Every process has at most one parent, so walking upward from anywhere ends
// at a parentless process or runs into exactly one cycle. The parentless ones
// and every member of a cycle are roots; a process that merely leads into a
// cycle hangs below it. Each index is walked once.
std::vector<bool> rootFlags(const std::vector<std::size_t>& parent) {
    enum : std::uint8_t { unseen, onThisWalk, settled };
    std::vector<std::uint8_t> mark(parent.size(), unseen);
    std::vector<bool> root(parent.size(), false);
    for (std::size_t i = 0; i < parent.size(); ++i) root[i] = parent[i] == noParent;
    std::vector<std::size_t> walk;
    for (std::size_t start = 0; start < parent.size(); ++start) {
        walk.clear();
        std::size_t i = start;
        while (i != noParent && mark[i] == unseen) {
            mark[i] = onThisWalk;
            walk.push_back(i);
            i = parent[i];
        }
        if (i != noParent && mark[i] == onThisWalk) {
            // This walk closed a cycle at i: i and everything after it.
            for (std::size_t k = walk.size(); k-- > 0;) {
                root[walk[k]] = true;
                if (walk[k] == i) break;
            }
        }
        for (std::size_t k : walk) mark[k] = settled;
    }
    return root;
}

// Indices reachable from the roots, each after its parent.
std::vector<std::size_t> parentsFirst(const std::vector<bool>& root, const std::vector<std::vector<std::size_t>>& children) {
    std::vector<std::size_t> order;
    order.reserve(root.size());
    for (std::size_t i = 0; i < root.size(); ++i) {
        if (root[i]) order.push_back(i);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto& below = children[order[k]];
        order.insert(order.end(), below.begin(), below.end());
    }
    return order;
}

}  // namespace

std::vector<ProcessTreeNode> BuildProcessTree(const std::vector<ProcessInfo>& processes) {
    const std::vector<std::size_t> parent = parentIndices(processes);
    const std::vector<bool> root = rootFlags(parent);
    std::vector<std::vector<std::size_t>> children(processes.size());
    for (std::size_t j = 0; j < processes.size(); ++j) {
        if (!root[j] && parent[j] != noParent) children[parent[j]].push_back(j);
    }
    // Children are built before their parents and moved in, so a long chain
    // of processes costs neither copies nor stack depth.
    const std::vector<std::size_t> order = parentsFirst(root, children);
    std::vector<ProcessTreeNode> built(processes.size());
    for (auto i = order.rbegin(); i != order.rend(); ++i) {
        ProcessTreeNode& node = built[*i];
        node.pid = processes[*i].pid;
        node.children.reserve(children[*i].size());
        for (std::size_t child : children[*i]) node.children.push_back(std::move(built[child]));
    }
    std::vector<ProcessTreeNode> roots;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        if (root[i]) roots.push_back(std::move(built[i]));
    }
    return roots;
}

std::vector<ProcessRow> flattenProcessTree(const std::vector<ProcessTreeNode>& roots,
                                           const std::vector<ProcessInfo>& processes) {
    const auto index = firstIndexByPid(processes);
    std::vector<ProcessRow> rows;
    rows.reserve(processes.size());
    std::vector<std::pair<const ProcessTreeNode*, int>> stack;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) stack.emplace_back(&*root, 0);
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        auto found = index.find(node->pid);
        rows.push_back({found != index.end() ? &processes[found->second] : nullptr, depth});
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            stack.emplace_back(&*child, depth + 1);
        }
    }
    return rows;
}

}  // namespace vtl
