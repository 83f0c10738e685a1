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

// The selected hit under the results' column names (RowCopy.h); empty when
// none is selected or the last run no longer found it.
std::u16string SelectedSearchHitText(const SearchState& search);

}  // namespace vtl
