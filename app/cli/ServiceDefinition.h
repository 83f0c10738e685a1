#pragma once

#include <cstdint>
#include <string>

#include "app/cli/CliOptions.h"

// What vantrel-cli registers with the Windows service manager, apart from
// the calls that register it: names, the command line the service manager
// runs, where the service writes its log, the identity and privileges it
// runs with, and where `service install --copy` puts the program.

namespace vtl::cli {

inline constexpr char kServiceName[] = "VantrelMetrics";
inline constexpr char kServiceDisplayName[] = "Vantrel metrics";
inline constexpr char kServiceDescription[] =
    "Serves this machine's metrics to Prometheus over HTTP (vantrel-cli --serve).";
// The log beside the program: rotated at this size, one older file kept.
inline constexpr std::uint64_t kServiceLogBytes = 1 << 20;
// The only privilege the service keeps of the local service account's
// (traversing folders it may not list); the rest, impersonation among them,
// are taken from its process when the service manager starts it.
inline constexpr const char* kServiceRequiredPrivileges[] = {"SeChangeNotifyPrivilege"};
// The folder below Program Files that `service install --copy` installs from.
inline constexpr char kServiceCopyFolder[] = "Vantrel";

// `"C:\Tools\vantrel-cli.exe" service run --serve 127.0.0.1:9182`: the
// program path quoted, since it may hold spaces.
std::string serviceCommandLine(const std::string& programPath, const CliOptions& options);

// The program's path with ".log" for its extension: "C:\Tools\vantrel-cli.log".
std::string serviceLogPath(const std::string& programPath);

// Where `--copy` puts the program: "C:\Program Files\Vantrel\vantrel-cli.exe".
std::string serviceCopyPath(const std::string& programFilesFolder, const std::string& programPath);

// The service's own security identifier ("NT SERVICE\<name>"), which Windows
// derives from the SHA-1 of the upper-case name in UTF-16: "S-1-5-80-" and
// five numbers. For names in ASCII, as the service's is.
std::string serviceSidText(const std::string& serviceName);

// Empty when the service could listen where `options` say, otherwise the
// sentence that refuses the install: the endpoint binds an IP address, so
// a host name such as "localhost" would fail at every start.
std::string serviceEndpointProblem(const CliOptions& options);

}  // namespace vtl::cli
