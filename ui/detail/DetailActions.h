#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ActionWorker.h"
#include "core/SystemSnapshot.h"
#include "ui/detail/DetailState.h"
#include "ui/layout/PlatformServices.h"

namespace vtl {

// What the detail panel's buttons work with, and nothing more: the panel's
// state and the question asked before an action, the worker that runs a
// confirmed action, the shell's services, and the two snapshots an action is
// judged by. The references are the window's own, which outlive every
// question and action. UI thread only.
struct DetailActionContext {
    DetailState& detail;
    ConfirmationState& confirmation;
    ActionWorker& actions;
    const PlatformServices& platform;
    // The snapshot the window shows: the process the user chose is in it.
    std::shared_ptr<const SystemSnapshot> shown;
    // The newest published snapshot: a confirmed action is checked against
    // it, since the one shown may be paused or a tick old.
    std::function<std::shared_ptr<const SystemSnapshot>()> latest;
};

// Puts a question before `action`; Confirm runs it, Cancel drops it.
void askConfirmation(ConfirmationState& confirmation, std::u16string text, std::function<void()> action);

// The panel's button `button` was clicked.
void performDetailAction(const DetailActionContext& context, int button);

}  // namespace vtl
