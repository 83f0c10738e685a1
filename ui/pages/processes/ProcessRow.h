#pragma once

#include "core/TelemetryRecords.h"

namespace vtl {

// One line of the Processes table: a record of the frame's snapshot and how
// deep it sits in the tree (0 in list view). A row without a record keeps its
// place but draws nothing.
struct ProcessRow {
    const ProcessInfo* process = nullptr;
    int depth = 0;
};

}  // namespace vtl
