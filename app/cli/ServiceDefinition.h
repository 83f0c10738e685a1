#pragma once

#include <cstdint>
#include <string>

#include "app/cli/CliOptions.h"

// What vantrel-cli registers with the Windows service manager, apart from
// the calls that register it: names, the command line the service manager
// runs, and where the service writes its log.

namespace vtl::cli {

inline constexpr char kServiceName[] = "VantrelMetrics";
inline constexpr char kServiceDisplayName[] = "Vantrel metrics";
inline constexpr char kServiceDescription[] =
    "Serves this machine's metrics to Prometheus over HTTP (vantrel-cli --serve).";
// The log beside the program: rotated at this size, one older file kept.
inline constexpr std::uint64_t kServiceLogBytes = 1 << 20;

// `"C:\Tools\vantrel-cli.exe" service run --serve 127.0.0.1:9182`: the
// program path quoted, since it may hold spaces.
std::string serviceCommandLine(const std::string& programPath, const CliOptions& options);

// The program's path with ".log" for its extension: "C:\Tools\vantrel-cli.log".
std::string serviceLogPath(const std::string& programPath);

}  // namespace vtl::cli
