#pragma once

#include "core/ActionResult.h"
#include "core/SystemSnapshot.h"
#include "ui/detail/DetailPanelWriter.h"

namespace vtl {

// What the detail panel says about each kind of item, and the buttons it
// offers for it.
// `offerKill` adds "Kill" to its buttons.
void describeProcess(DetailPanelWriter& out, const ProcessInfo& process, const SystemSnapshot& snapshot,
                     bool offerKill, const ProcessControls& controls);
void describeService(DetailPanelWriter& out, const ServiceInfo& service, const ServiceActionSet& actions);
void describeStartupItem(DetailPanelWriter& out, const StartupItem& item);

}  // namespace vtl
