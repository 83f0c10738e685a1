#pragma once

#include "ui/layout/PlatformServices.h"

namespace vtl::win {

// The DNS host name (converted to UTF-8), the Windows version from
// RtlGetVersion, the tick count, and Explorer showing a file.
PlatformServices windowsPlatformServices();

}  // namespace vtl::win
