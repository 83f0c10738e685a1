#include "ui/TextUtf16.h"
#include "ui/Ui.h"

namespace vtl {

namespace {

// Ends the frame however drawing leaves it, an exception included: a frame
// left open would make every later one fail.
class FrameEnd {
public:
    explicit FrameEnd(Renderer& renderer) : renderer_(renderer) {}
    ~FrameEnd() { renderer_.EndFrame(); }
    FrameEnd(const FrameEnd&) = delete;
    FrameEnd& operator=(const FrameEnd&) = delete;

private:
    Renderer& renderer_;
};

}  // namespace

void Ui::Paint() {
    if (!renderer.hasTarget()) return;
    // Results of confirmed actions reach their panels before the frame shows them.
    actions.deliverFinished();
    renderer.stats.recordFrame(clocks.steadyNs());
    if (state.historyLive) state.historyCentre = clocks.wallTicks() - state.historySpanMs / 2 * 10'000;
    // One snapshot for the whole frame: every part draws the same moment.
    std::shared_ptr<const SystemSnapshot> snapshot = renderer.latestSnapshot();
    if (!renderer.BeginFrame()) return;
    const FrameEnd frameEnd(renderer);
    state.layout = renderer.ComputeLayout(state.page);
    DrawNavigationRail();
    if (snapshot) {
        RefreshRailData(*snapshot);
        DrawStatusBar(*snapshot);
        DrawPage(*snapshot);
        DrawDetailPanel(*snapshot);
        if (state.confirmPending) DrawConfirmation();
    } else {
        DrawWaitingText();
    }
}

void Ui::DrawWaitingText() {
    const RectF& content = state.layout.content;
    renderer.surface().drawText(u"Collecting initial snapshot...",
                                {content.left + 20, content.top + 20, content.right, content.top + 60},
                                TextStyle::Body, PaletteSlot::TextDim);
}

void Ui::DrawPage(const SystemSnapshot& snapshot) {
    switch (state.page) {
    case Page::Summary: DrawSummaryPage(state.layout, snapshot); break;
    case Page::Performance:
        DrawPerfRail(state.layout, snapshot);
        DrawPerformancePage(state.layout, snapshot);
        break;
    case Page::Processes: DrawProcessesPage(state.layout, snapshot); break;
    case Page::Services:
    case Page::Startup:
    case Page::Users: DrawListPage(state.layout, snapshot); break;
    case Page::Insights: DrawInsightsPage(state.layout); break;
    case Page::System: DrawSystemPage(state.layout, snapshot); break;
    case Page::Search: DrawSearchPage(state.layout, snapshot); break;
    default: break;
    }
}

}  // namespace vtl
