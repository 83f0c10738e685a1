#pragma once

#include "ui/frame/PlatformServices.h"

namespace vtl::win {

// The computer name (wide call, converted to UTF-8), the Windows version from
// RtlGetVersion, the tick count, and Explorer showing a file.
PlatformServices windowsPlatformServices();

}  // namespace vtl::win
