#pragma once

#include "core/ActionResult.h"
#include "core/SystemSnapshot.h"
#include "ui/detail/DetailPanelWriter.h"

namespace vtl {

// What the detail panel says about each kind of item, and the buttons it
// offers for it.
void describeProcess(DetailPanelWriter& out, const ProcessInfo& process, const SystemSnapshot& snapshot,
                     const ProcessControls& controls);
// Its three rows of buttons; `offerKill` adds "Kill".
void describeProcessButtons(DetailPanelWriter& out, const ProcessInfo& process, bool offerKill);
inline constexpr std::size_t kChooserProcessors = 64;
// In their place, one toggle per processor (the first 64), lit when chosen,
// with "All", "Apply" and "Cancel" below them.
void describeProcessorChooser(DetailPanelWriter& out, const ProcessorSet& chosen);
// The rows of buttons of a process's panel: three, or the chooser's toggle
// rows and its own row.
int processButtonRows(bool chooserOpen, const ProcessorSet& chosen);
// The process's sockets: a summary line, then every socket, listening ones
// first, in a list that scrolls; or why they are not known.
void describeNetwork(DetailPanelWriter& out, const ProcessInfo& process, const SystemSnapshot& snapshot);
void describeService(DetailPanelWriter& out, const ServiceInfo& service, const ServiceActionSet& actions);
void describeStartupItem(DetailPanelWriter& out, const StartupItem& item);

}  // namespace vtl
