#include "ui/TextUtf16.h"
#include "ui/Ui.h"

namespace vtl {

void Ui::Paint() {
    if (!renderer.hasTarget()) return;
    renderer.stats.recordFrame(clocks.steadyNs());
    if (state.historyLive) state.historyCentre = clocks.wallTicks() - state.historySpanMs / 2 * 10'000;
    // One snapshot for the whole frame: every part draws the same moment.
    std::shared_ptr<const SystemSnapshot> snapshot = renderer.latestSnapshot();
    renderer.BeginFrame();
    state.layout = renderer.ComputeLayout(state.page);
    DrawNavigationRail();
    if (snapshot) {
        DrawStatusBar(*snapshot);
        DrawPage(*snapshot);
    } else {
        DrawWaitingText();
    }
    renderer.EndFrame();
}

void Ui::DrawWaitingText() {
    const RectF& content = state.layout.content;
    renderer.surface().drawText(u"Collecting initial snapshot...",
                                {content.left + 20, content.top + 20, content.right, content.top + 60},
                                TextStyle::Body, PaletteSlot::TextDim);
}

void Ui::DrawPage(const SystemSnapshot&) {
    // Each page draws its own content area; until then it stays empty.
}

}  // namespace vtl
