#pragma once

#include "core/TelemetryRecords.h"

namespace vtl {

// One line of the Processes table: a record of the frame's snapshot and how
// deep it sits in the tree (0 in list view). A row without a record keeps its
// place but draws nothing. A dimmed row does not match the filter; it is
// shown only to lead the tree to a row below it that does.
struct ProcessRow {
    const ProcessInfo* process = nullptr;
    int depth = 0;
    bool dimmed = false;
};

}  // namespace vtl
