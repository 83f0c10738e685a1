#pragma once

#include <string>

#include "core/SystemSnapshot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/layout/FrameLayout.h"
#include "ui/layout/PlatformServices.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {

// The machine's identity, hardware, storage and network, scrolled.
// `systemIdentity` caches "computer name|operating system": asked of
// `platform` on the first frame that finds it empty, never again after.
void DrawSystemPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                    std::string& systemIdentity, const PlatformServices& platform, ScrollState& scroll);

}  // namespace vtl
