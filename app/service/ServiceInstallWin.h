#pragma once

#include <ostream>

#include "app/cli/CliOptions.h"

// `vantrel-cli service install`: refuses an endpoint the service could not
// bind and a program that others than administrators may change (unless
// --force; --copy installs a copy kept for administrators in Program Files),
// then registers the service: own process, automatic start, the local
// service account with its own service SID and only the privileges it
// needs, restarted after any failure, a start that cannot bind included.

namespace vtl::win {

// 0 installed, 1 refused or failed (said on `err`).
int installService(const cli::CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vtl::win
