#pragma once

#include <cstdint>
#include <vector>

#include "analysis/SearchHit.h"

namespace vtl {

// The Search page's memory between frames. Searching scans every name in the
// snapshot, so it is re-run only every 200 ms or for a new snapshot, and the
// rows in between come from the last run. UI thread only.
struct SearchState {
    std::int64_t lastSearchTime = 0;         // monotonic ns of the last run
    std::uint64_t lastSearchSequence = 0;    // sequence of the snapshot searched last
    std::vector<SearchHit> searchResults;    // of the last run, best first
};

}  // namespace vtl
