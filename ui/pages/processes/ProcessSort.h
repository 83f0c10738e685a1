#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "ui/pages/processes/ProcessRow.h"

namespace vtl {

// The list view's rows: every process at depth 0, ordered by the column's key
// (0 name, 1 pid, 2 CPU, and 3 to 5 all by working set), smaller first when
// ascending. Equal keys come in no particular order.
std::vector<ProcessRow> sortedProcessRows(const std::vector<ProcessInfo>& processes, int column, bool ascending);

}  // namespace vtl
