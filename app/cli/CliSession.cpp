#include "app/cli/CliSession.h"

#include <algorithm>
#include <thread>

#include "analysis/MachineSearch.h"
#include "app/cli/JsonReport.h"
#include "app/cli/SearchReport.h"
#include "app/cli/ServeSession.h"
#include "app/cli/SummaryLine.h"
#include "app/cli/TextReport.h"

namespace vtl::cli {
namespace {

using Clock = std::chrono::steady_clock;
using SnapshotPtr = std::shared_ptr<const SystemSnapshot>;

constexpr std::size_t kSearchLimit = 50;
constexpr auto kSummaryInterval = std::chrono::seconds(1);
constexpr double kSummaryProcessesHz = 0.5;

// 0 when everything printed reached its reader; 1 when a write failed (a
// closed pipe, a full disk), so nothing printed is passed off as complete.
int writeOutcome(std::ostream& out) {
    out.flush();
    return out ? 0 : 1;
}

// Polls until `accept` takes a snapshot, the user stops or the timeout ends;
// returns the newest snapshot seen (empty when none was published).
template <typename Accept>
SnapshotPtr waitForSnapshot(const CliSessionInputs& inputs, Accept accept) {
    const auto deadline = Clock::now() + inputs.readyTimeout;
    SnapshotPtr newest;
    for (;;) {
        if (SnapshotPtr latest = inputs.latest()) newest = std::move(latest);
        if ((newest && accept(*newest)) || inputs.stopRequested() || Clock::now() >= deadline) return newest;
        std::this_thread::sleep_for(inputs.pollInterval);
    }
}

int printOnce(const CliOptions& options, const CliSessionInputs& inputs, std::ostream& out) {
    const SnapshotPtr snapshot = waitForSnapshot(inputs, readyForReport);
    if (!snapshot) {
        out << "no snapshot was published\n";
        return 1;
    }
    if (options.json) {
        out << jsonLine(snapshotJson(*snapshot, inputs.activeInsights())) << '\n';
    } else {
        writeTextReport(out, *snapshot, inputs.activeInsights());
    }
    return writeOutcome(out);
}

int printSearch(const CliOptions& options, const CliSessionInputs& inputs, std::ostream& out) {
    // The first publication already holds every inventory.
    const SnapshotPtr snapshot = waitForSnapshot(inputs, [](const SystemSnapshot&) { return true; });
    if (!snapshot) {
        out << "no snapshot was published\n";
        return 1;
    }
    writeSearchResults(out, searchMachine(*snapshot, options.searchText, kSearchLimit));
    return writeOutcome(out);
}

// Prints each newly published snapshot, at most one per interval, until the
// user stops or the output can no longer be written (its reader has gone).
template <typename Print>
int printUntilStopped(const CliSessionInputs& inputs, std::ostream& out, Clock::duration interval, Print print) {
    auto nextPrint = Clock::now();
    std::uint64_t printedSequence = 0;
    while (!inputs.stopRequested()) {
        const SnapshotPtr latest = inputs.latest();
        if (latest && latest->sequence != printedSequence && Clock::now() >= nextPrint) {
            print(*latest);
            if (writeOutcome(out) != 0) return 1;
            printedSequence = latest->sequence;
            nextPrint = std::max(nextPrint + interval, Clock::now());
        }
        std::this_thread::sleep_for(inputs.pollInterval);
    }
    return 0;
}

}  // namespace

DomainRates collectorRatesFor(CliMode mode, DomainRates rates) {
    if (mode != CliMode::Summary) return rates;
    for (const Domain unshown : {Domain::Gpu, Domain::Services, Domain::Users, Domain::Startup, Domain::Insights,
                                Domain::Connections}) {
        rates[static_cast<std::size_t>(unshown)] = 0.0;
    }
    // A sample between two lines would never be printed; one a line also
    // makes the line's rates averages over its second.
    const double lineHz = 1.0 / std::chrono::duration<double>(kSummaryInterval).count();
    for (double& rate : rates) rate = std::min(rate, lineHz);
    // The line shows only how many processes there are; reading every
    // process is the largest cost of a pass.
    double& processes = rates[static_cast<std::size_t>(Domain::Processes)];
    processes = std::min(processes, kSummaryProcessesHz);
    return rates;
}

bool readyForReport(const SystemSnapshot& snapshot) {
    const bool processesMeasured =
        snapshot.processes.empty() ||
        std::any_of(snapshot.processes.begin(), snapshot.processes.end(),
                    [](const ProcessInfo& process) { return process.cpuPercent.available(); });
    return snapshot.cpu.utilization.available() && processesMeasured;
}

int runCliSession(const CliOptions& options, const CliSessionInputs& inputs, std::ostream& out) {
    switch (options.mode) {
        case CliMode::Help:
            out << cliUsage();
            return 0;
        case CliMode::Once: return printOnce(options, inputs, out);
        case CliMode::Search: return printSearch(options, inputs, out);
        case CliMode::Serve: return runServeSession(options, inputs);
        case CliMode::Stream:
            return printUntilStopped(inputs, out, Clock::duration::zero(), [&](const SystemSnapshot& snapshot) {
                out << jsonLine(snapshotJson(snapshot, inputs.activeInsights())) << '\n';
            });
        case CliMode::Summary:
            return printUntilStopped(inputs, out, kSummaryInterval, [&](const SystemSnapshot& snapshot) {
                out << summaryLine(snapshot) << '\n';
            });
        case CliMode::Report:  // the console program's, as it needs the history store
        case CliMode::ServiceInstall:
        case CliMode::ServiceUninstall:
        case CliMode::ServiceRun: break;  // the platform's, before any session starts
    }
    return 2;
}

}  // namespace vtl::cli
