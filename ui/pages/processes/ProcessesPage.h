#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/ScrollRange.h"
#include "ui/pages/processes/ProcessFilter.h"
#include "ui/pages/processes/ProcessTableRows.h"

namespace vtl {

struct ProcessRowRegion {
    RectF rect;
    std::uint32_t pid = 0;
};

// The process table's view (flat and sorted, or the tree), its filter, its
// rows as the snapshot shown and that view make them, and the rows its last
// frame showed, for the click that follows.
struct ProcessTableState {
    bool treeView = false;
    int sortColumn = 2;
    bool sortAscending = false;
    ProcessFilterState filter;
    ProcessTableRows rows;
    std::vector<ProcessRowRegion> processRegions;
    // The row last chosen, highlighted in both views until another is.
    std::optional<std::uint32_t> selectedPid;
};

// The view toggle, the filter field with its "N of M" count, the column
// headers and the visible rows; records the toggle, the field and the
// headers into `layout` and the clickable rows into `processTable`.
void DrawProcessesPage(IDrawSurface& surface, FrameLayout& layout, const SystemSnapshot& snapshot,
                       ProcessTableState& processTable, ScrollState& scroll);

// The selected row under every column's header, as the last frame showed it
// (RowCopy.h); empty when none is selected or it is no longer listed.
std::u16string SelectedProcessRowText(ProcessTableState& processTable);

}  // namespace vtl
