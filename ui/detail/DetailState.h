#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ActionResult.h"
#include "ui/draw/Geometry.h"
#include "ui/layout/Pages.h"
#include "ui/pages/ScrollRange.h"

namespace vtl {

struct DetailButton {
    RectF rect;
    std::u16string label;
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
    RectF detailPanel;
    RectF detailClose;
    std::array<DetailButton, 4> detailButtons{};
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
