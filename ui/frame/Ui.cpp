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
    renderer.stats.droppedAfterSeconds = reduced ? 0.150 : 0.025;
}

void Ui::OpenProcessDetail(std::uint32_t pid) {
    state.detailKind = DetailKind::Process;
    state.detailPid = pid;
    state.detailService.clear();
    state.detailStartup.clear();
    state.detailMessage.clear();
}

void Ui::OpenServiceDetail(const std::string& name) {
    state.detailKind = DetailKind::Service;
    state.detailService = name;
    state.detailPid = 0;
    state.detailStartup.clear();
    state.detailMessage.clear();
}

void Ui::OpenStartupDetail(const std::string& id) {
    state.detailKind = DetailKind::StartupItem;
    state.detailStartup = id;
    state.detailPid = 0;
    state.detailService.clear();
    state.detailMessage.clear();
}

void Ui::CloseDetail() {
    state.detailKind = DetailKind::None;
    state.detailMessage.clear();
}

void Ui::AskConfirmation(std::u16string text, std::function<void()> action) {
    state.confirmText = std::move(text);
    state.confirmAction = std::move(action);
    state.confirmPending = true;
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
            state.page = Page::Performance;
            state.perfView = domain.view;
            return;
        }
    }
    if (word == "process") state.page = Page::Processes;
}

}  // namespace vtl
