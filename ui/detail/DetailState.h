#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ActionResult.h"
#include "core/ProcessControl.h"
#include "ui/draw/Geometry.h"
#include "ui/layout/Pages.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {

struct DetailButton {
    RectF rect;
    std::u16string label;
    // Drawn dimmed when off: a processor the chooser leaves out.
    bool on = true;
};

// The processors a process may use, as the chooser has them before Apply.
struct ProcessorChooser {
    bool open = false;
    ProcessorSet chosen;
};

// Which actions the shown service offers, as the service manager last said.
// Asking opens the service manager, so it is asked when the panel opens,
// after each action and at most once per new snapshot, not at every frame.
struct ServiceActionsAsked {
    bool known = false;
    std::string service;
    std::uint64_t snapshotSequence = 0;
    ServiceActionSet actions;
};

// What the process provider said of the shown process's controls: asked
// when the panel opens, after each action and at most once per new snapshot.
struct ProcessControlsAsked {
    bool known = false;
    std::uint32_t pid = 0;
    std::int64_t created = 0;
    std::uint64_t snapshotSequence = 0;
    ProcessControls controls;
};

// The detail panel: which item it shows, the message of its last action, and
// the regions its last frame drew for the click that follows.
struct DetailState {
    DetailKind detailKind = DetailKind::None;
    std::uint32_t detailPid = 0;
    // The process the panel was opened on: a pid alone may meanwhile name
    // another program. Opened on a pid the window has not shown yet, the
    // panel takes the first process it then finds with it.
    bool detailProcessKnown = false;
    std::int64_t detailCreated = 0;
    std::string detailService;
    std::string detailStartup;
    std::u16string detailMessage;
    // What the panel's title and lines said in its last frame, one line each,
    // in the form shown (names through the display rule): what Ctrl+C copies.
    std::u16string panelText;
    // The process's last terminate found it still running (it ignored the
    // request to end): the panel offers to kill it.
    bool offerKill = false;
    // One entry per confirmed action not yet answered: the item it acts on
    // (detailItemKey). The panel of such an item shows "Working...".
    std::vector<std::string> workingItems;
    ServiceActionsAsked serviceActions;
    // The panel's list that scrolls on its own (a process's sockets): where
    // the last frame drew it, and how far it is scrolled.
    RectF detailList;
    ScrollState detailListScroll;
    ProcessControlsAsked processControls;
    RectF detailPanel;
    RectF detailClose;
    ProcessorChooser processorChooser;
    // Three rows: ending the process, suspending it, its priority classes;
    // or the processor chooser's toggles (64 at most) and its three buttons.
    std::array<DetailButton, 67> detailButtons{};
    int detailButtonCount = 0;
};

// The question asked before an action runs, and the action it guards.
struct ConfirmationState {
    bool confirmPending = false;
    std::u16string confirmText;
    std::function<void()> confirmAction;
    RectF confirmButton;
    RectF cancelButton;
};

}  // namespace vtl
