#pragma once

#include <cstddef>
#include <vector>

#include "core/TelemetryRecords.h"

namespace vtl {

// Both orders break ties by the lower pid, so the result never depends on
// the list's original order.
enum class ProcessOrder {
    ByCpuDescending,         // unmeasured (and NaN) CPU counts as -1
    ByWorkingSetDescending,  // unmeasured working set counts as 0
};

// Copies of the first min(n, size) processes in the given order, in that
// order. Sorts only the selected processes, not the whole list. Safe on any
// thread: it only reads its argument.
std::vector<ProcessInfo> selectTopProcesses(const std::vector<ProcessInfo>& processes, std::size_t n,
                                            ProcessOrder order);

}  // namespace vtl
