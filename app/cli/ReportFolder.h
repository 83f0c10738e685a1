#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Insight.h"
#include "core/SystemSnapshot.h"

namespace vtl {
class HistoryStore;
}

namespace vtl::cli {

// What a report folder is made of: the machine at the end of the run, the
// insights active then, and the history recorded over the run.
struct ReportContents {
    const SystemSnapshot& snapshot;
    const std::vector<Insight>& insights;
    const HistoryStore& history;
    std::int64_t fromTicks = 0;  // the run, in 100 ns ticks since 1970
    std::int64_t toTicks = 0;
};

struct ReportOutcome {
    std::vector<std::string> written;  // paths, UTF-8
    std::string error;                 // the first failure's sentence; empty when all were written
};

// Writes into `folder` (UTF-8, created when missing): "report.txt" (the
// --once report), "report.json", one CSV per headline metric recorded over
// the run ("cpu.total.csv", with the processes behind CPU and memory) and
// "insights.md". A file already there is never replaced: the new one takes
// a numbered name. Stops at the first file that cannot be written.
ReportOutcome writeReportFolder(const std::string& folder, const ReportContents& contents);

}  // namespace vtl::cli
