#pragma once

#include <ostream>

#include "app/cli/CliOptions.h"

// vantrel-cli's service commands on Windows: `service install` registers
// `--serve` with the service manager (app/service/ServiceInstallWin.h),
// `service uninstall` stops and removes it, and `service run` is what the
// service manager starts: it connects to the manager and runs the metrics
// endpoint as the service, logging to a rotated file beside the program; a
// start that cannot listen stops with a service exit code of 1, which the
// manager counts as a failure.

namespace vtl::win {

// Returns the process exit code: 0 done, 1 refused or failed (said on
// `err`), 2 when `service run` was not started by the service manager.
int runServiceCommandWin(const cli::CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vtl::win
