#include <algorithm>

#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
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

namespace {

constexpr std::int64_t nsPerMs = 1'000'000;
// Until the first snapshot is published the window looks for it this often,
// so it shows as soon as there is one.
constexpr std::int64_t firstSnapshotPollNs = 100 * nsPerMs;
// While an action runs, its result is looked for this often.
constexpr std::int64_t actionPollNs = 100 * nsPerMs;
// Paused with nothing running there is nothing to wait for; the shell still
// wakes now and then rather than trusting a timer to wait forever.
constexpr std::int64_t longestWaitNs = 10'000 * nsPerMs;

}  // namespace

void Ui::TakeDisplayTick(std::int64_t nowNs, bool readAgain) {
    std::shared_ptr<const SystemSnapshot> latest = renderer.latestSnapshot();
    // Nothing published yet: the beat starts with the first snapshot.
    if (!latest) return;
    displayTick_.take(nowNs);
    FrameStats& stats = renderer.stats;
    const int framesPerSecond = stats.framesPerSecond;
    const int dropped = stats.shownDroppedFrames;
    stats.tick(nowNs);
    if (stats.framesPerSecond != framesPerSecond || stats.shownDroppedFrames != dropped) frameWanted_ = true;

    // The slot hands out the same object until the next publication; the
    // live end of the history moves only with new data.
    if (latest != shown_) {
        shown_ = std::move(latest);
        liveEndTicks_ = clocks.wallTicks();
    } else if (!readAgain) {
        return;
    }
    historyReads.forget();
    railData.take(*shown_);
    railData.refreshHistories(*history, liveEndTicks_);
    shownInsights_ = insights->activeInsights();
    ReadAlerts();
    frameWanted_ = true;
    if (displayTicked) displayTicked();
}

void Ui::Refresh() {
    TakeDisplayTick(clocks.steadyNs(), true);
    frameWanted_ = true;
}

void Ui::TogglePause() {
    displayTick_.setPaused(!displayTick_.paused());
    // Resumed, the newest snapshot shows at once rather than at the next beat.
    if (!displayTick_.paused()) TakeDisplayTick(clocks.steadyNs(), false);
    frameWanted_ = true;
}

void Ui::Resize(unsigned width, unsigned height) {
    renderer.Resize(width, height);
    frameWanted_ = true;
}

void Ui::PixelsLost() {
    renderer.ForgetShown();
    frameWanted_ = true;
}

int Ui::Update() {
    const std::int64_t nowNs = clocks.steadyNs();
    if (actions.deliverFinished() > 0) frameWanted_ = true;
    DeliverAlerts();
    // Before the first snapshot there is nothing to hold still: the first one
    // shows as soon as it is published.
    if (!shown_ || displayTick_.due(nowNs)) TakeDisplayTick(nowNs, false);
    if (frameWanted_) Paint();

    std::int64_t waitNs = shown_ ? displayTick_.nsUntilDue(nowNs) : firstSnapshotPollNs;
    if (actions.busy()) waitNs = std::min(waitNs, actionPollNs);
    waitNs = std::clamp(waitNs, nsPerMs, longestWaitNs);
    return static_cast<int>((waitNs + nsPerMs - 1) / nsPerMs);
}

void Ui::Paint() {
    if (!renderer.hasTarget()) return;
    // Minimised or covered: nothing is built, and the first frame seen again
    // is drawn whole.
    if (!renderer.visible()) {
        renderer.ForgetShown();
        return;
    }
    const std::int64_t startNs = clocks.steadyNs();
    renderer.BeginFrame();
    try {
        DrawFrame();
    } catch (...) {
        renderer.AbandonFrame();
        throw;
    }
    frameWanted_ = false;
    const PresentResult presented = renderer.EndFrame();
    renderer.stats.frameEnded(startNs, clocks.steadyNs(), presented);
}

void Ui::DrawFrame() {
    HistoryViewState& historyView = state.historyView;
    if (historyView.historyLive) historyView.historyCentre = liveEndTicks_ - historyView.historySpanMs / 2 * 10'000;
    state.layout = renderer.ComputeLayout(state.navigation.page);
    DrawNavigationRail();
    if (!shown_) {
        DrawWaitingText();
        return;
    }
    // One snapshot for the whole frame: every part draws the same moment.
    const SystemSnapshot& snapshot = *shown_;
    DrawStatusBar(snapshot);
    DrawPage(snapshot);
    DrawDetailPanel(snapshot);
    if (state.confirmation.confirmPending) {
        DrawConfirmation(renderer.surface(), renderer.backend()->width(), renderer.backend()->height(),
                         state.confirmation);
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
    case Page::Summary: DrawSummaryPage(surface, layout, snapshot, railData, shownInsights_); break;
    case Page::Performance:
        DrawPerfRail(surface, layout, snapshot, state.navigation.perfView, railData);
        DrawPerformancePage(surface, layout, snapshot, state.navigation.perfView, state.historyView, state.pointer,
                            *history, historyReads, liveEndTicks_);
        layout.exportOpenButton = DrawExportLine(surface, exportLineAbove(layout.historyPanel), state.exported);
        break;
    case Page::Processes: DrawProcessesPage(surface, layout, snapshot, state.processTable, state.scroll); break;
    case Page::Services:
    case Page::Startup:
    case Page::Users:
        DrawListPage(surface, layout, snapshot, state.navigation.page, state.lists, state.scroll);
        break;
    case Page::Insights: {
        DrawInsightsPage(surface, layout, shownInsights_, shownAlerts_, state.insights, state.scroll);
        const RectF& content = layout.content;
        layout.exportOpenButton = DrawExportLine(
            surface, {content.left + 10, content.bottom - 30, content.right - 10, content.bottom - 6}, state.exported);
        break;
    }
    case Page::System: DrawSystemPage(surface, layout, snapshot, systemIdentity, platform, state.scroll); break;
    case Page::Search: DrawSearchPage(surface, layout, snapshot, state.search, state.scroll); break;
    default: break;
    }
}

void Ui::DrawDetailPanel(const SystemSnapshot& snapshot) {
    IRenderBackend& backend = *renderer.backend();
    if (vtl::DrawDetailPanel(renderer.surface(), backend.width(), backend.height(), snapshot, state.detail,
                             ProviderRegistry::instance().services.get(),
                             ProviderRegistry::instance().processes.get())) {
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
