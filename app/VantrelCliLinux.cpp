// vantrel-cli on Linux: the console front end with the Linux providers.
// SIGINT (Ctrl+C) or SIGTERM asks the program to stop, after which the
// collector is stopped and joined before exit (app/cli/ConsoleMain).

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/ConsoleMain.h"
#include "linux/LinuxProviders.h"

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onStopSignal(int) { stopRequested = true; }

void armStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader of the output that goes away must not kill the program
    // mid-pass: the write fails instead, and the program stops with exit
    // code 1 after stopping its collector.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const vtl::cli::ConsolePlatform platform{
        &vtl::lnx::createLinuxProviders,
        &armStopSignals,
        [] { return stopRequested.load(); },
        {},
        {},
        static_cast<std::uint32_t>(getpid()),
    };
    return vtl::cli::runConsoleProgram(arguments, platform, std::cout, std::cerr);
}
