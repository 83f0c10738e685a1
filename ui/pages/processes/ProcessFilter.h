#pragma once

#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "ui/pages/processes/ProcessMatcher.h"
#include "ui/pages/processes/ProcessRow.h"

namespace vtl {

// The text typed into the Processes page's filter field, and whether the
// field has the keyboard (then every typed character goes to it).
struct ProcessFilterState {
    std::u16string text;
    bool focused = false;
};

// List view: a row at depth 0 for each process that matches, in list order.
std::vector<ProcessRow> matchingProcessRows(const std::vector<ProcessInfo>& processes, ProcessMatcher& matcher);

// Tree view: of the tree's rows in pre-order, those that match and, dimmed,
// the ancestors that lead to them, so that the tree still reads.
std::vector<ProcessRow> matchingTreeRows(const std::vector<ProcessRow>& rows, ProcessMatcher& matcher);

}  // namespace vtl
