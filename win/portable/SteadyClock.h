#pragma once

#include "core/Clocks.h"

namespace vtl::win {

// The providers' monotonic clock: nanoseconds, for elapsed time between two samples.
using vtl::steadyNowNs;

}  // namespace vtl::win
