#include "core/ProviderRegistry.h"
#include "ui/detail/DetailPanel.h"
#include "ui/frame/Ui.h"
#include "ui/pages/insights/InsightsPage.h"
#include "ui/pages/lists/ListPage.h"
#include "ui/pages/performance/PerformancePage.h"
#include "ui/pages/processes/ProcessesPage.h"
#include "ui/pages/search/SearchPage.h"
#include "ui/pages/summary/SummaryPage.h"
#include "ui/pages/system/SystemPage.h"

namespace vtl {

bool Ui::NoteSnapshot(const SystemSnapshot& snapshot) {
    if (snapshotSeen_ && snapshot.sequence == lastSequence_) return false;
    snapshotSeen_ = true;
    lastSequence_ = snapshot.sequence;
    liveEndTicks_ = clocks.wallTicks();
    historyReads.forget();
    return true;
}

void Ui::Paint() {
    if (!renderer.hasTarget()) return;
    // Results of confirmed actions reach their panels before the frame shows them.
    actions.deliverFinished();
    // Minimised or covered: nothing is built, and the first frame seen again
    // is drawn whole.
    if (!renderer.visible()) {
        renderer.ForgetShown();
        return;
    }
    const std::int64_t startNs = clocks.steadyNs();
    renderer.stats.frameStarted(startNs);
    // One snapshot for the whole frame: every part draws the same moment.
    const std::shared_ptr<const SystemSnapshot> snapshot = renderer.latestSnapshot();
    renderer.BeginFrame();
    try {
        DrawFrame(snapshot);
    } catch (...) {
        renderer.AbandonFrame();
        throw;
    }
    const PresentResult presented = renderer.EndFrame();
    renderer.stats.frameEnded(startNs, clocks.steadyNs(), presented);
}

void Ui::DrawFrame(const std::shared_ptr<const SystemSnapshot>& snapshot) {
    const bool newSnapshot = snapshot && NoteSnapshot(*snapshot);
    HistoryViewState& historyView = state.historyView;
    if (historyView.historyLive) historyView.historyCentre = liveEndTicks_ - historyView.historySpanMs / 2 * 10'000;
    state.layout = renderer.ComputeLayout(state.navigation.page);
    DrawNavigationRail();
    if (snapshot) {
        RefreshRailData(*snapshot, newSnapshot);
        DrawStatusBar(*snapshot);
        DrawPage(*snapshot);
        DrawDetailPanel(*snapshot);
        if (state.confirmation.confirmPending) {
            DrawConfirmation(renderer.surface(), renderer.backend()->width(), renderer.backend()->height(),
                             state.confirmation);
        }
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
    IDrawSurface& surface = renderer.surface();
    FrameLayout& layout = state.layout;
    switch (state.navigation.page) {
    case Page::Summary: DrawSummaryPage(surface, layout, snapshot, railData, *insights); break;
    case Page::Performance:
        DrawPerfRail(surface, layout, snapshot, state.navigation.perfView, railData);
        DrawPerformancePage(surface, layout, snapshot, state.navigation.perfView, state.historyView, state.pointer,
                            *history, historyReads, liveEndTicks_);
        break;
    case Page::Processes: DrawProcessesPage(surface, layout, snapshot, state.processTable, state.scroll); break;
    case Page::Services:
    case Page::Startup:
    case Page::Users:
        DrawListPage(surface, layout, snapshot, state.navigation.page, state.lists, state.scroll);
        break;
    case Page::Insights: DrawInsightsPage(surface, layout, *insights, state.insights, state.scroll); break;
    case Page::System: DrawSystemPage(surface, layout, snapshot, systemIdentity, platform, state.scroll); break;
    case Page::Search: DrawSearchPage(surface, layout, snapshot, state.search, state.scroll, clocks.steadyNs()); break;
    default: break;
    }
}

void Ui::DrawDetailPanel(const SystemSnapshot& snapshot) {
    IRenderBackend& backend = *renderer.backend();
    if (vtl::DrawDetailPanel(renderer.surface(), backend.width(), backend.height(), snapshot, state.detail,
                             ProviderRegistry::instance().services.get())) {
        return;
    }
    // The item is gone: the panel closes, and a question asked about it must
    // not outlive it (a pid may meanwhile name another process).
    CloseDetail();
    state.detail.detailButtonCount = 0;
    state.confirmation.confirmPending = false;
    state.confirmation.confirmAction = nullptr;
}

}  // namespace vtl
