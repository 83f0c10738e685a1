#pragma once

#include "core/ProviderInterfaces.h"
#include "core/SystemSnapshot.h"
#include "ui/detail/DetailState.h"
#include "ui/draw/DrawSurface.h"

namespace vtl {

// Draws the panel over the item `detail` names, looked up in the frame's own
// snapshot, and records its close box and buttons. `services` is asked which
// actions a service offers (none without it), `processes` what a process's
// priority and processors are and which controls it refuses. False, with nothing drawn,
// when the snapshot no longer has the item.
bool DrawDetailPanel(IDrawSurface& surface, float width, float height, const SystemSnapshot& snapshot,
                     DetailState& detail, IServiceProvider* services, IProcessProvider* processes);

// The dimmed window and the question in the middle, recording its two buttons.
void DrawConfirmation(IDrawSurface& surface, float width, float height, ConfirmationState& confirmation);

}  // namespace vtl
