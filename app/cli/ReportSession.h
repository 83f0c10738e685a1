#pragma once

#include <ostream>

#include "app/cli/CliSession.h"

namespace vtl {
class HistoryStore;
}

namespace vtl::cli {

// --report: samples for the seconds asked (or until a stop request), waits
// as --once does for a snapshot worth reporting, then writes the report
// folder from it, the active insights and what `history` recorded over the
// run. Names each file written on `out` and a failure on `err`. Returns 0
// only when every file was written, 1 otherwise.
int runReportSession(const CliOptions& options, const CliSessionInputs& inputs, const HistoryStore& history,
                     std::ostream& out, std::ostream& err);

}  // namespace vtl::cli
