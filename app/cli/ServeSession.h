#pragma once

#include "app/cli/CliOptions.h"
#include "app/cli/CliSession.h"

// vantrel-cli --serve: the metrics endpoint until the user stops.
//
// Threads: a serving thread answers every connection and renders each scrape
// from the latest published snapshot and a copy of the active insights. The
// calling thread refreshes that copy once a second, so a scrape never takes
// the insight engine's lock, which the collector holds while its rules run;
// the snapshot slot's lock is held only for a pointer copy.

namespace vtl::cli {

// Returns the process exit code: 0 after a stop, 1 when the endpoint could
// not be opened.
int runServeSession(const CliOptions& options, const CliSessionInputs& inputs);

}  // namespace vtl::cli
