#include "app/cli/ReportSession.h"

#include <thread>

#include "app/cli/ReportFolder.h"
#include "core/Clocks.h"

namespace vtl::cli {

namespace {

using Clock = std::chrono::steady_clock;
using SnapshotPtr = std::shared_ptr<const SystemSnapshot>;

// Waits until `until` or a stop request; then, up to the ready timeout more,
// for a snapshot worth reporting. The newest snapshot seen, if any.
SnapshotPtr sampleUntil(const CliSessionInputs& inputs, Clock::time_point until) {
    while (!inputs.stopRequested() && Clock::now() < until) std::this_thread::sleep_for(inputs.pollInterval);
    const auto deadline = Clock::now() + inputs.readyTimeout;
    SnapshotPtr newest;
    for (;;) {
        if (SnapshotPtr latest = inputs.latest()) newest = std::move(latest);
        if ((newest && readyForReport(*newest)) || inputs.stopRequested() || Clock::now() >= deadline) return newest;
        std::this_thread::sleep_for(inputs.pollInterval);
    }
}

}  // namespace

int runReportSession(const CliOptions& options, const CliSessionInputs& inputs, const HistoryStore& history,
                     std::ostream& out, std::ostream& err) {
    const std::int64_t fromTicks = wallNowTicks();
    const SnapshotPtr snapshot = sampleUntil(inputs, Clock::now() + std::chrono::seconds(options.reportSeconds));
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
