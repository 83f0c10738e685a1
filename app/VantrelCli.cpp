// vantrel-cli: the console front end. Samples the machine with the Windows
// providers on a collector thread and prints from what it publishes. The main
// thread only reads; Ctrl+C (or the console closing) asks the loop to stop,
// after which the collector is stopped and joined before exit.

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/CollectorWiring.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliSession.h"
#include "core/AppConfig.h"
#include "core/Collector.h"
#include "core/Domain.h"
#include "core/Logger.h"
#include "core/SnapshotSlot.h"
#include "win/TextConversion.h"
#include "win/WindowsProviders.h"

namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            stopRequested = true;
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // Windows ends the process as soon as a handler returns from a
            // close event, which would cut the collector off mid-pass and
            // lose the exit code. Staying here lets main stop the collector
            // and exit with its own code; that exit ends this thread too.
            stopRequested = true;
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

// The arguments as UTF-8, whatever the console's code page.
std::vector<std::string> utf8Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(vtl::win::toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace

int main() {
    vtl::applyLogLevelFromEnvironment();
    SetConsoleOutputCP(CP_UTF8);

    const vtl::cli::CliParseResult parsed = vtl::cli::parseCliArguments(utf8Arguments());
    if (!parsed.error.empty()) {
        std::cerr << "vantrel-cli: " << parsed.error << "\n\n" << vtl::cli::cliUsage();
        return 2;
    }
    if (parsed.options.mode == vtl::cli::CliMode::Help) {
        std::cout << vtl::cli::cliUsage();
        return 0;
    }

    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    vtl::win::createWindowsProviders();
    // Read, never rewritten: the console front end leaves the window's settings alone.
    const vtl::AppConfig config = vtl::loadConfig("vantrel.cfg");
    vtl::HistoryStore::instance().setRetentionDays(config.historyRetentionDays);
    const vtl::DomainRates rates = vtl::domainRatesFor(config);
    vtl::CollectorThreadArgs collectorArgs{&rates, vtl::processWideCollectorSinks()};
    std::thread collector([&collectorArgs] { vtl::collectorMain(&collectorArgs); });

    const vtl::cli::CliSessionInputs inputs{
        [] { return vtl::SnapshotSlot::instance().latest(); },
        [] { return vtl::InsightEngine::instance().activeInsights(); },
        [] { return stopRequested.load(); },
    };
    const int exitCode = vtl::cli::runCliSession(parsed.options, inputs, std::cout);
    std::cout.flush();

    vtl::collectorRunning = false;
    collector.join();
    return exitCode;
}
