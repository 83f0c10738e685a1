#pragma once

#include <ostream>
#include <vector>

#include "analysis/SearchHit.h"

namespace vtl::cli {

// "process  chrome.exe  C:\...\chrome.exe", best first; a line saying so when
// nothing matched.
void writeSearchResults(std::ostream& out, const std::vector<SearchHit>& hits);

}  // namespace vtl::cli
