#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "ui/pages/processes/ProcessRow.h"
#include "ui/pages/processes/ProcessSocketCounts.h"

namespace vtl {

// Orders the list view's rows by the column's key (0 name, 1 pid, 2 CPU, 3
// to 5 all by working set, 6 sockets, 7 TCP received plus sent; not known
// below none), smaller first
// when ascending. Equal keys come in no particular order. Every row must
// have a record.
void sortProcessRows(std::vector<ProcessRow>& rows, int column, bool ascending, const ProcessSocketCounts& sockets);

}  // namespace vtl
