#pragma once

namespace vtl::lnx {

// Fills the provider registry with the six Linux providers, reading this
// machine's /proc, /sys and system bus (the control groups under
// $VTL_CGROUP_ROOT when it is set). Called once by a front end before
// the collector thread starts.
void createLinuxProviders();

}  // namespace vtl::lnx
