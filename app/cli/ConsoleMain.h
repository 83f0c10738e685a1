#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliOptions.h"

// The console front end's program apart from the platform it runs on: each
// platform's entry point reads its arguments, says how stop requests arrive
// and which providers to create, and hands over to this.

namespace vtl::cli {

struct ConsolePlatform {
    // Fills the provider registry; called once, before the collector starts.
    std::function<void()> createProviders;
    // Starts delivering stop requests (Ctrl+C, the console closing, SIGTERM).
    std::function<void()> armStopRequests;
    // True once a stop was requested.
    std::function<bool()> stopRequested;
    // Called once --serve listens; may be empty.
    std::function<void()> serving{};
    // The service commands (install, uninstall, run); empty where the
    // platform has no service manager of this kind.
    std::function<int(const CliOptions&, std::ostream& out, std::ostream& err)> serviceCommand{};
    // The program's own process, which findings about launches leave out.
    std::uint32_t processId = 0;
};

// Parses the arguments (usage or an error on `err`, exit code 2), creates
// the providers, reads vantrel.cfg without rewriting it, runs the collector
// thread and the chosen mode, then stops and joins the collector. Returns
// the process exit code, 1 when a write to `out` failed.
int runConsoleProgram(const std::vector<std::string>& arguments, const ConsolePlatform& platform, std::ostream& out,
                      std::ostream& err);

}  // namespace vtl::cli
