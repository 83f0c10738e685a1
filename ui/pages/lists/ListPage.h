#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {

struct NamedRowRegion {
    RectF rect;
    std::string name;  // service name or startup item id
};

// The rows of the Services and Startup pages the last frame showed, for the
// click that follows; Users rows open nothing. The Services table's header
// cells (service, CPU, memory) and the column it is sorted by: -1 keeps the
// service manager's order.
struct ListPageState {
    std::vector<NamedRowRegion> serviceRegions;
    std::vector<NamedRowRegion> startupRegions;
    std::array<RectF, 3> serviceColumns{};
    int serviceSortColumn = -1;
    bool serviceSortAscending = true;
};

// Services (a table under a header that sorts it), Startup and Users (by
// `page`): one line per record.
void DrawListPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot, Page page,
                  ListPageState& lists, ScrollState& scroll);

}  // namespace vtl
