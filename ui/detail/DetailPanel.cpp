/*
 * Draws the detail panel for one process, service or startup item and records in the shared
 * DetailState where its parts landed, so that a later click can be matched to them. Each frame
 * looks the item up again in the snapshot, opens the panel, lets the describe functions write text
 * and buttons, and finishes with the message, close box and button outlines. Answers from the
 * providers are kept in the same state, so repainting an unchanged snapshot does not ask again.
 */
#include "ui/detail/DetailPanel.h"

#include <algorithm>

#include "ui/detail/DetailItemLookup.h"
#include "ui/detail/DetailPanelSections.h"
#include "ui/draw/Graphics.h"

namespace vtl {

namespace {

// Centres the panel in the window. The rectangle is stored in the state because finishPanel places
// the message and close box from it, so this has to run first in each frame.
DetailPanelWriter openPanel(IDrawSurface& surface, DetailState& detail, float width, float height) {
    detail.detailPanel = {(width - kDetailPanelWidth) / 2, (height - kDetailPanelHeight) / 2,
                          (width + kDetailPanelWidth) / 2, (height + kDetailPanelHeight) / 2};
    surface.fillRect(detail.detailPanel, PaletteSlot::Background);
    surface.outlineRect(detail.detailPanel, PaletteSlot::Border, 2.0f);
    return DetailPanelWriter(surface, detail);
}

// Runs after the describe functions, since it reads the button count and rectangles of this frame.
// It also draws the buttons themselves.
void finishPanel(IDrawSurface& surface, DetailState& detail) {
    const RectF& panel = detail.detailPanel;
    const float x = panel.left + 16;
    const bool working = detailItemWorking(detail);
    // "Working..." only hides detailMessage for the time being; the stored text is left as it was.
    const std::u16string message = working ? std::u16string(u"Working...") : detail.detailMessage;
    if (!message.empty()) {
        // Just above the highest row of buttons, where the eye is after a click.
        float buttonsTop = panel.bottom - 48;
        // With the panel's bottom at 600 the search starts at 552; a button row at 520 lowers that
        // to 520, and the message fills 494 to 516.
        for (int i = 0; i < detail.detailButtonCount; ++i) {
            buttonsTop = std::min(buttonsTop, detail.detailButtons[static_cast<std::size_t>(i)].rect.top);
        }
        surface.drawText(message, {x, buttonsTop - 26, panel.right - 16, buttonsTop - 4}, TextStyle::Small,
                         PaletteSlot::TextDim);
    }
    detail.detailClose = {panel.right - 46, panel.top + 8, panel.right - 12, panel.top + 30};
    surface.outlineRect(detail.detailClose, PaletteSlot::Border, 1.0f);
    DrawLabel(surface, u"X", detail.detailClose, 12, TextStyle::Body, PaletteSlot::Text);
    for (int i = 0; i < detail.detailButtonCount; ++i) {
        const DetailButton& button = detail.detailButtons[static_cast<std::size_t>(i)];
        surface.fillRect(button.rect, button.on ? PaletteSlot::Panel : PaletteSlot::Background);
        surface.outlineRect(button.rect, PaletteSlot::Border, 1.0f);
        // Disabled while the item's action runs: dimmed, and clicks pass by.
        DrawLabel(surface, button.label, button.rect, 8, TextStyle::Body,
                  working || !button.on ? PaletteSlot::TextDim : PaletteSlot::Accent);
    }
}

// Asks the provider once per service and snapshot: repaints of sequence 7 share one answer,
// sequence 8 asks again. runConfirmed clears `known` when an action ends, which forces a new
// question even within the same snapshot. The reference points into `asked`, so the next refresh
// overwrites what it shows.
const ServiceActionSet& actionsOf(const ServiceInfo& service, std::uint64_t snapshotSequence,
                                  ServiceActionsAsked& asked, IServiceProvider* services) {
    if (!asked.known || asked.service != service.name || asked.snapshotSequence != snapshotSequence) {
        asked.actions = services ? services->queryActions(service.name) : ServiceActionSet{};
        asked.service = service.name;
        asked.snapshotSequence = snapshotSequence;
        asked.known = true;
    }
    return asked.actions;
}

// Works like actionsOf, but the key also holds the creation time, so a reused pid never gets the
// previous process's controls.
const ProcessControls& controlsOf(const ProcessInfo& process, std::uint64_t snapshotSequence,
                                  ProcessControlsAsked& asked, IProcessProvider* processes) {
    if (!asked.known || asked.pid != process.pid || asked.created != process.creationTime ||
        asked.snapshotSequence != snapshotSequence) {
        asked.controls = processes ? processes->readControls(process.pid, process.creationTime) : ProcessControls{};
        asked.pid = process.pid;
        asked.created = process.creationTime;
        asked.snapshotSequence = snapshotSequence;
        asked.known = true;
    }
    return asked.controls;
}

// A panel opened on a pid before any snapshot shown had it follows the
// first process found with that pid, and from then on only that one.
void adoptProcess(const SystemSnapshot& snapshot, DetailState& detail) {
    const ProcessInfo* process = findProcess(snapshot, detail.detailPid);
    // Nothing is marked as known here, so the next frame tries to adopt again.
    if (process == nullptr) return;
    detail.detailProcessKnown = true;
    detail.detailCreated = process->creationTime;
}

}  // namespace

bool DrawDetailPanel(IDrawSurface& surface, float width, float height, const SystemSnapshot& snapshot,
                     DetailState& detail, IServiceProvider* services, IProcessProvider* processes) {
    switch (detail.detailKind) {
    case DetailKind::None: return true;
    case DetailKind::Process:
        if (!detail.detailProcessKnown) adoptProcess(snapshot, detail);
        if (const ProcessInfo* process = findSameProcess(snapshot, detail.detailPid, detail.detailCreated)) {
            DetailPanelWriter out = openPanel(surface, detail, width, height);
            // The answer stays in detail.processControls, where performDetailAction reads the
            // refusals when a button is clicked.
            const ProcessControls& controls = controlsOf(*process, snapshot.sequence, detail.processControls, processes);
            out.reserveButtonRows(processButtonRows(detail.processorChooser.open, detail.processorChooser.chosen));
            describeProcess(out, *process, snapshot, controls);
            // The chooser takes the place of the ordinary buttons; while it is open,
            // performDetailAction offers each label to chooseProcessors first.
            if (detail.processorChooser.open) {
                describeProcessorChooser(out, detail.processorChooser.chosen);
            } else {
                describeProcessButtons(out, *process, detail.offerKill);
            }
            finishPanel(surface, detail);
            return true;
        }
        // Gone, or its pid now names another program: the panel closes.
        break;
    case DetailKind::Service:
        if (const ServiceInfo* service = findService(snapshot, detail.detailService)) {
            DetailPanelWriter out = openPanel(surface, detail, width, height);
            describeService(out, *service, actionsOf(*service, snapshot.sequence, detail.serviceActions, services));
            finishPanel(surface, detail);
            return true;
        }
        break;
    case DetailKind::StartupItem:
        if (const StartupItem* item = findStartupItem(snapshot, detail.detailStartup)) {
            DetailPanelWriter out = openPanel(surface, detail, width, height);
            describeStartupItem(out, *item);
            finishPanel(surface, detail);
            return true;
        }
        break;
    }
    return false;
}

}  // namespace vtl
