#pragma once

#include <ostream>
#include <vector>

#include "analysis/Insight.h"
#include "core/SystemSnapshot.h"

namespace vtl::cli {

// The readable report of --once: every domain of the snapshot, the top
// processes and the active insights with their evidence.
void writeTextReport(std::ostream& out, const SystemSnapshot& snapshot, const std::vector<Insight>& insights);

}  // namespace vtl::cli
