#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtl::cli {

enum class CliMode {
    Summary,  // one line a second until interrupted
    Once,     // one report, then exit
    Stream,   // JSON: one object per published snapshot until interrupted
    Search,   // machine search results
    Serve,    // the metrics endpoint until interrupted
    Report,   // samples for a while, then writes a folder of report files
    Help,
    // Windows only: register the endpoint as a service, remove it, or run
    // as that service (what the service manager starts).
    ServiceInstall,
    ServiceUninstall,
    ServiceRun,
};

bool isServiceMode(CliMode mode);

struct CliOptions {
    CliMode mode = CliMode::Summary;
    bool json = false;  // --once --json prints one JSON object instead of the text report
    std::string searchText;
    // --serve [ADDRESS:]PORT; loopback unless an address is given.
    std::string serveAddress = "127.0.0.1";
    std::uint16_t servePort = 0;
    // --no-service-metrics: --serve leaves out the per-service series, for
    // machines with many units.
    bool serviceMetrics = true;
    // --report FOLDER [--seconds N]: where the files go (UTF-8) and how long
    // the machine is sampled first.
    std::string reportFolder;
    int reportSeconds = 60;
    // service install: --copy installs a copy of the program in Program
    // Files; --force installs from a folder others than administrators may
    // change, which the install otherwise refuses.
    bool copyIntoProgramFiles = false;
    bool forceInstall = false;
};

struct CliParseResult {
    CliOptions options;
    std::string error;  // empty when the arguments were understood
};

// The arguments after the program name, as UTF-8.
CliParseResult parseCliArguments(const std::vector<std::string>& arguments);

const char* cliUsage();

// The endpoint as --serve takes it back: "127.0.0.1:9182", "[::1]:9182".
std::string serveEndpointText(const CliOptions& options);

}  // namespace vtl::cli
