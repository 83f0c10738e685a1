/*
 * Draws the detail panel for the selected process, service or startup item over the current page.
 * The item is looked up again in the snapshot passed to the draw call; if it is found, the panel
 * frame is opened, a describe function writes the content, and the closing step adds message,
 * close box and buttons. The rectangles are kept in the UI state, where click handling tests them.
 * If the lookup fails, the panel and any pending question are dismissed.
 */
#include "core/ProviderRegistry.h"
#include "ui/DetailItemLookup.h"
#include "ui/DetailPanelSections.h"
#include "ui/Ui.h"

namespace vtl {

namespace {

// Centres a 620 by 380 panel: a 1000 by 800 window gives left 190, top 210, right 810, bottom 590.
// The rectangle is stored before the writer is created, and finishPanel places its parts relative
// to it.
DetailPanelWriter openPanel(IDrawSurface& surface, UiState& state, float width, float height) {
    state.detailPanel = {(width - 620) / 2, (height - 380) / 2, (width + 620) / 2, (height + 380) / 2};
    surface.fillRect(state.detailPanel, PaletteSlot::Background);
    surface.outlineRect(state.detailPanel, PaletteSlot::Border, 2.0f);
    return DetailPanelWriter(surface, state);
}

// Runs after the content is written, since it draws whatever buttons the state holds by then.
// While an action is running, "Working..." takes the place of the stored message.
void finishPanel(IDrawSurface& surface, UiState& state) {
    const RectF& panel = state.detailPanel;
    const float x = panel.left + 16;
    const bool working = detailItemWorking(state);
    const std::u16string message = working ? std::u16string(u"Working...") : state.detailMessage;
    if (!message.empty()) {
        surface.drawText(message, {x, panel.bottom - 74, panel.right - 16, panel.bottom - 52}, TextStyle::Small,
                         PaletteSlot::TextDim);
    }
    state.detailClose = {panel.right - 46, panel.top + 8, panel.right - 12, panel.top + 30};
    surface.outlineRect(state.detailClose, PaletteSlot::Border, 1.0f);
    surface.drawText(u"X", state.detailClose, TextStyle::Body, PaletteSlot::Text);
    for (int i = 0; i < state.detailButtonCount; ++i) {
        const DetailButton& button = state.detailButtons[static_cast<std::size_t>(i)];
        surface.fillRect(button.rect, PaletteSlot::Panel);
        surface.outlineRect(button.rect, PaletteSlot::Border, 1.0f);
        // Disabled while the item's action runs: dimmed, and clicks pass by.
        surface.drawText(button.label, button.rect, TextStyle::Body, working ? PaletteSlot::TextDim : PaletteSlot::Accent);
    }
}

// Without a registered service provider the set is empty, so the panel can still be drawn.
ServiceActionSet offeredActions(const std::string& serviceName) {
    const auto& provider = ProviderRegistry::instance().services;
    return provider ? provider->queryActions(serviceName) : ServiceActionSet{};
}

}  // namespace

void Ui::DrawDetailPanel(const SystemSnapshot& snapshot) {
    IDrawSurface& surface = renderer.surface();
    const float width = renderer.backend()->width();
    const float height = renderer.backend()->height();
    // A case that finds its item returns from inside the switch, so the code after it is reached
    // when the lookup came back null.
    switch (state.detailKind) {
    case DetailKind::None: return;
    case DetailKind::Process:
        if (const ProcessInfo* process = findProcess(snapshot, state.detailPid)) {
            DetailPanelWriter out = openPanel(surface, state, width, height);
            describeProcess(out, *process, snapshot);
            return finishPanel(surface, state);
        }
        break;
    case DetailKind::Service:
        if (const ServiceInfo* service = findService(snapshot, state.detailService)) {
            DetailPanelWriter out = openPanel(surface, state, width, height);
            describeService(out, *service, offeredActions(service->name));
            return finishPanel(surface, state);
        }
        break;
    case DetailKind::StartupItem:
        if (const StartupItem* item = findStartupItem(snapshot, state.detailStartup)) {
            DetailPanelWriter out = openPanel(surface, state, width, height);
            describeStartupItem(out, *item);
            return finishPanel(surface, state);
        }
        break;
    }
    // The item is gone: the panel closes, and a question asked about it must
    // not outlive it (a pid may meanwhile name another process).
    CloseDetail();
    // With the count at zero, the click loop no longer tests the rectangles left in the button
    // array.
    state.detailButtonCount = 0;
    state.confirmPending = false;
    state.confirmAction = nullptr;
}

}  // namespace vtl
