#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/SearchHit.h"
#include "ui/draw/Geometry.h"

namespace vtl {

// A hit as a click chooses it: its kind, key and title, since several
// socket hits may share the key of their one owner.
struct SearchHitId {
    SearchHitKind kind = SearchHitKind::ProcessHit;
    std::string key;
    std::string title;
};

struct SearchHitRegion {
    RectF rect;
    SearchHitId hit;
};

// The Search page's memory between frames. Searching scans every name in the
// snapshot, so it is re-run only for a new text or a new snapshot; a frame
// drawn for anything else (the pointer moved) shows the last run. UI thread
// only.
struct SearchState {
    std::u16string searchText;
    bool searched = false;
    std::u16string searchedText;             // the text of the last run
    std::uint64_t lastSearchSequence = 0;    // sequence of the snapshot searched last
    std::vector<SearchHit> searchResults;    // of the last run, best first
    std::vector<SearchHitRegion> searchRegions;  // the hits the last frame showed
    std::optional<SearchHitId> selectedHit;  // highlighted while the results hold it
};

}  // namespace vtl
