#pragma once

#include <cstdint>
#include <vector>

#include "core/TelemetryRecords.h"
#include "ui/pages/processes/ProcessRow.h"

namespace vtl {

// A process and its children, rebuilt from each snapshot (there is no
// expand or collapse state to keep).
struct ProcessTreeNode {
    std::uint32_t pid = 0;
    std::vector<ProcessTreeNode> children;
};

// The roots in list order, children in list order below them. A root is a
// process without a parent in the list (parent 0, itself, or exited) or a
// process of a parent cycle; a duplicate pid counts once, as its first record.
std::vector<ProcessTreeNode> BuildProcessTree(const std::vector<ProcessInfo>& processes);

// The tree as display rows in pre-order; each row shows the first record
// with the node's pid.
std::vector<ProcessRow> flattenProcessTree(const std::vector<ProcessTreeNode>& roots,
                                           const std::vector<ProcessInfo>& processes);

}  // namespace vtl
