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
    std::string name;  // service name, startup item id or session id
};

// The rows of the Services, Startup and Users pages the last frame showed,
// for the click that follows: it opens the row's panel (a session has none)
// and selects the row, which stays highlighted until another is chosen; an
// empty key selects nothing. The Services table's header cells (service,
// CPU, memory) and the column it is sorted by: -1 keeps the service
// manager's order.
struct ListPageState {
    std::vector<NamedRowRegion> serviceRegions;
    std::vector<NamedRowRegion> startupRegions;
    std::vector<NamedRowRegion> sessionRegions;
    std::string selectedService;
    std::string selectedStartup;
    std::string selectedSession;
    std::array<RectF, 3> serviceColumns{};
    int serviceSortColumn = -1;
    bool serviceSortAscending = true;
};

// Services (a table under a header that sorts it), Startup and Users (by
// `page`): one line per record.
void DrawListPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot, Page page,
                  ListPageState& lists, ScrollState& scroll);

// The selected row of `page` under its columns' names (RowCopy.h); empty
// when none is selected or the snapshot no longer lists it.
std::u16string SelectedListRowText(const SystemSnapshot& snapshot, Page page, const ListPageState& lists);

}  // namespace vtl
