#include "app/cli/ReportSession.h"

#include <thread>

#include "app/cli/ReportFolder.h"
#include "core/Clocks.h"
#include "core/NewFile.h"

namespace vtl::cli {

namespace {

using Clock = std::chrono::steady_clock;
using SnapshotPtr = std::shared_ptr<const SystemSnapshot>;

// Polls until `done` holds for the newest snapshot, a stop request or
// `deadline`; the newest snapshot seen, if any.
template <typename Done>
SnapshotPtr waitFor(const CliSessionInputs& inputs, Clock::time_point deadline, Done done) {
    SnapshotPtr newest;
    for (;;) {
        if (SnapshotPtr latest = inputs.latest()) newest = std::move(latest);
        if ((newest && done(*newest)) || inputs.stopRequested() || Clock::now() >= deadline) return newest;
        std::this_thread::sleep_for(inputs.pollInterval);
    }
}

// The run's seconds are counted from the first snapshot, not from the start:
// a first pass that is slow (a busy machine, a system slow to answer) would
// otherwise leave the report with less of the run than was asked for. Then,
// up to the ready timeout more, waits for a snapshot worth reporting.
SnapshotPtr sample(const CliSessionInputs& inputs, std::chrono::seconds run, std::int64_t& fromTicks) {
    const SnapshotPtr first =
        waitFor(inputs, Clock::now() + inputs.readyTimeout, [](const SystemSnapshot&) { return true; });
    if (!first) return first;
    fromTicks = wallNowTicks();
    const auto until = Clock::now() + run;
    while (!inputs.stopRequested() && Clock::now() < until) std::this_thread::sleep_for(inputs.pollInterval);
    return waitFor(inputs, Clock::now() + inputs.readyTimeout, readyForReport);
}

}  // namespace

int runReportSession(const CliOptions& options, const CliSessionInputs& inputs, const HistoryStore& history,
                     std::ostream& out, std::ostream& err) {
    // Said at once, not after the run it would have been the end of.
    if (const std::string refused = folderRefusal(options.reportFolder, "report.txt"); !refused.empty()) {
        err << "vantrel-cli: " << refused << '\n';
        return 1;
    }
    std::int64_t fromTicks = 0;
    const SnapshotPtr snapshot = sample(inputs, std::chrono::seconds(options.reportSeconds), fromTicks);
    if (!snapshot) {
        err << "vantrel-cli: no snapshot was published, so no report was written\n";
        return 1;
    }
    const std::vector<Insight> insights = inputs.activeInsights();
    const ReportOutcome outcome =
        writeReportFolder(options.reportFolder, {*snapshot, insights, history, fromTicks, wallNowTicks()});
    for (const std::string& path : outcome.written) out << "wrote " << path << '\n';
    if (!outcome.error.empty()) {
        err << "vantrel-cli: " << outcome.error << '\n';
        return 1;
    }
    out.flush();
    return out ? 0 : 1;
}

}  // namespace vtl::cli
