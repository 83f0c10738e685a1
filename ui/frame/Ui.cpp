#include "ui/frame/Ui.h"

#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"

namespace vtl {

Ui& Ui::instance() {
    static Ui ui;
    return ui;
}

Ui::Ui(UiClocks uiClocks)
    : clocks(std::move(uiClocks)), history(&HistoryStore::instance()), insights(&InsightEngine::instance()) {
    renderer.stats.start(clocks.steadyNs(), reducedMotion_);
}

void Ui::setReducedMotion(bool reduced) {
    reducedMotion_ = reduced;
    renderer.stats.setReducedMotion(reduced);
}

void Ui::RefreshRailData(const SystemSnapshot& snapshot, bool newSnapshot) {
    if (newSnapshot) railData.refreshHistories(*history, liveEndTicks_);
    railData.easeToward(snapshot, renderer.stats.lastFrameSeconds, reducedMotion_);
}

void Ui::OpenProcessDetail(std::uint32_t pid) {
    state.detail.detailKind = DetailKind::Process;
    state.detail.detailPid = pid;
    state.detail.detailService.clear();
    state.detail.detailStartup.clear();
    state.detail.detailMessage.clear();
}

void Ui::OpenServiceDetail(const std::string& name) {
    state.detail.detailKind = DetailKind::Service;
    state.detail.detailService = name;
    state.detail.serviceActions.known = false;
    state.detail.detailPid = 0;
    state.detail.detailStartup.clear();
    state.detail.detailMessage.clear();
}

void Ui::OpenStartupDetail(const std::string& id) {
    state.detail.detailKind = DetailKind::StartupItem;
    state.detail.detailStartup = id;
    state.detail.detailPid = 0;
    state.detail.detailService.clear();
    state.detail.detailMessage.clear();
}

void Ui::CloseDetail() {
    state.detail.detailKind = DetailKind::None;
    state.detail.detailMessage.clear();
}

void Ui::AskConfirmation(std::u16string text, std::function<void()> action) {
    state.confirmation.confirmText = std::move(text);
    state.confirmation.confirmAction = std::move(action);
    state.confirmation.confirmPending = true;
}

void Ui::NavigateToDomain(std::string_view word) {
    static constexpr struct {
        std::string_view word;
        PerfView view;
    } domains[] = {{"cpu", PerfView::Cpu},         {"memory", PerfView::Memory}, {"gpu", PerfView::Gpu},
                   {"disk", PerfView::Disk},       {"network", PerfView::Network},
                   {"power", PerfView::Power},     {"thermal", PerfView::Thermals}};
    for (const auto& domain : domains) {
        if (domain.word == word) {
            state.navigation.page = Page::Performance;
            state.navigation.perfView = domain.view;
            return;
        }
    }
    if (word == "process") state.navigation.page = Page::Processes;
}

}  // namespace vtl
