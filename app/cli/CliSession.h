#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <vector>

#include "analysis/Insight.h"
#include "app/cli/CliOptions.h"
#include "core/Domain.h"
#include "core/SnapshotSlot.h"

// The console front end's main loop, apart from the process it runs in: it
// reads what the collector publishes and prints it. The collector runs on
// its own thread; this runs on the main thread and only reads.

namespace vtl::cli {

struct CliSessionInputs {
    SnapshotSource latest;
    std::function<std::vector<Insight>()> activeInsights;
    // True once the user asked to stop (Ctrl+C or the console closing).
    std::function<bool()> stopRequested;
    // How long --once and --search wait for what they need before printing
    // what there is.
    std::chrono::milliseconds readyTimeout{10'000};
    // How often the main thread looks for a new snapshot or a stop request:
    // often enough that Ctrl+C feels immediate, seldom enough that an idle
    // console costs a few wake-ups a second.
    std::chrono::milliseconds pollInterval{200};
    // --serve calls it once it listens (a service reports itself running
    // then); may be empty.
    std::function<void()> serving{};
};

// Runs the chosen mode; returns the process exit code: 1 as soon as a write
// to `out` fails.
int runCliSession(const CliOptions& options, const CliSessionInputs& inputs, std::ostream& out);

// The collector's rates for a mode: the summary line shows no GPU, service,
// session, startup item or insight, so those slots do not run for it; every
// other mode prints or serves them all.
DomainRates collectorRatesFor(CliMode mode, DomainRates rates);

// A report is worth printing once the CPU total has its second sample and
// the processes their second enumeration (so CPU shares are measured).
bool readyForReport(const SystemSnapshot& snapshot);

}  // namespace vtl::cli
