#pragma once

#include "ui/layout/PlatformServices.h"

namespace vtl::gtk {

// Host name, distribution and kernel, uptime, and "Open file location"
// through the desktop's file manager.
PlatformServices linuxPlatformServices();

}  // namespace vtl::gtk
