#pragma once

#include <cstdint>

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/frame/FrameLayout.h"
#include "ui/pages/ScrollRange.h"
#include "ui/pages/search/SearchState.h"

namespace vtl {

// The search box and the hits of `search.searchText` in the snapshot, re-run
// when the last run is 200 ms older than `nowNs` (monotonic) or the snapshot
// is new.
void DrawSearchPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                    SearchState& search, ScrollState& scroll, std::int64_t nowNs);

}  // namespace vtl
