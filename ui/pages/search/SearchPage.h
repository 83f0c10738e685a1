#pragma once

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/pages/ScrollRange.h"
#include "ui/pages/search/SearchState.h"

namespace vtl {

// The search box and the hits of `search.searchText` in the snapshot, re-run
// when the text or the snapshot is new.
void DrawSearchPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                    SearchState& search, ScrollState& scroll);

}  // namespace vtl
