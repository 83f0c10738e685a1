/*
 * Runs the console program from its arguments to its exit code. Usage errors, help and service
 * commands return before anything is started; other modes set up the providers and settings, start
 * the collector on its own thread and run a session on the calling thread that reads what it
 * publishes. The collector is stopped and joined before the return.
 */
#include "app/cli/ConsoleMain.h"

#include <thread>

#include "analysis/CollectorWiring.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliSession.h"
#include "app/cli/ReportSession.h"
#include "core/AppConfig.h"
#include "core/Collector.h"
#include "core/Domain.h"
#include "core/Logger.h"
#include "core/SnapshotSlot.h"

namespace vtl::cli {

int runConsoleProgram(const std::vector<std::string>& arguments, const ConsolePlatform& platform, std::ostream& out,
                      std::ostream& err) {
    applyLogLevelFromEnvironment();
    const CliParseResult parsed = parseCliArguments(arguments);
    if (!parsed.error.empty()) {
        err << "vantrel-cli: " << parsed.error << "\n\n" << cliUsage();
        return 2;
    }
    if (parsed.options.mode == CliMode::Help) {
        out << cliUsage();
        return 0;
    }
    if (isServiceMode(parsed.options.mode)) {
        // The platform leaves this empty when it has no service commands; the message below then
        // answers with 2, the code for arguments that were not understood.
        if (platform.serviceCommand) return platform.serviceCommand(parsed.options, out, err);
        err << "vantrel-cli: the service commands are for Windows; under systemd, install "
               "the unit the build writes from packaging/linux/ (see the README)\n";
        return 2;
    }

    platform.armStopRequests();
    platform.createProviders();
    // Read, never rewritten: the console front end leaves the window's settings alone.
    const AppConfig config = loadConfig("vantrel.cfg");
    HistoryStore::instance().setRetentionDays(config.historyRetentionDays);
    const DomainRates rates = collectorRatesFor(parsed.options.mode, domainRatesFor(config));
    // Holds a pointer to the local rates, and the thread refers to these arguments in turn, so
    // both have to outlive the collector; the join below ensures it.
    CollectorThreadArgs collectorArgs{&rates, processWideCollectorSinks(platform.processId)};
    std::thread collector([&collectorArgs] { collectorMain(&collectorArgs); });

    // The ready timeout and poll interval are not given here and keep their defaults of 10 s and
    // 200 ms.
    CliSessionInputs inputs{
        [] { return SnapshotSlot::instance().latest(); },
        [] { return InsightEngine::instance().activeInsights(); },
        platform.stopRequested,
    };
    inputs.serving = platform.serving;
    int exitCode = parsed.options.mode == CliMode::Report
                       ? runReportSession(parsed.options, inputs, HistoryStore::instance(), out, err)
                       : runCliSession(parsed.options, inputs, out);
    // A failed write is the end: the reader of a pipe has gone (nothing more
    // to say) or the disk is full.
    if (!out.flush()) exitCode = 1;

    // The flag is cleared first because the join waits without a limit for collectorMain to
    // return. Destroying the thread object unjoined would end the process through std::terminate.
    collectorRunning = false;
    collector.join();
    return exitCode;
}

}  // namespace vtl::cli
