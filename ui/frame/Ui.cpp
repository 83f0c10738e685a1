/*
 * Builds the window's one UI object and holds the operations that open, close or act on the detail
 * panel, ask for a confirmation, or jump to another page. None of them draws: they write into
 * state, and a later frame is built from it. Each Open function sets the panel's kind and key,
 * selects the same item in its list, and clears the keys of the other two kinds, so one item is
 * open at a time.
 */
#include "ui/frame/Ui.h"

#include "analysis/AlertCentre.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "ui/detail/DetailActions.h"
#include "ui/detail/DetailItemLookup.h"

namespace vtl {

Ui& Ui::instance() {
    static Ui ui;
    return ui;
}

Ui::Ui(UiClocks uiClocks)
    : clocks(std::move(uiClocks)), history(&HistoryStore::instance()),
      insights(&InsightEngine::instance()),
      alerts(&AlertCentre::instance()) {
    // Reads the member, since uiClocks was already moved from in the initialiser list.
    renderer.stats.start(clocks.steadyNs());
}

void Ui::OpenProcessDetail(std::uint32_t pid) {
    frameWanted_ = true;
    state.detail.detailKind = DetailKind::Process;
    state.detail.detailPid = pid;
    state.processTable.selectedPid = pid;
    // The process the user chose is the one on screen, started at this time.
    const ProcessInfo* process = shown_ ? findProcess(*shown_, pid) : nullptr;
    // False, with a creation time of 0, when no snapshot is shown yet or the pid is not in it.
    state.detail.detailProcessKnown = process != nullptr;
    state.detail.detailCreated = process ? process->creationTime : 0;
    state.detail.offerKill = false;
    state.detail.detailListScroll = {};
    state.detail.processControls.known = false;
    state.detail.processorChooser.open = false;
    state.detail.detailService.clear();
    state.detail.detailStartup.clear();
    state.detail.detailMessage.clear();
}

void Ui::OpenServiceDetail(const std::string& name) {
    frameWanted_ = true;
    state.detail.detailKind = DetailKind::Service;
    state.detail.detailService = name;
    state.lists.selectedService = name;
    state.detail.serviceActions.known = false;
    state.detail.detailPid = 0;
    state.detail.detailStartup.clear();
    state.detail.detailMessage.clear();
}

void Ui::OpenStartupDetail(const std::string& id) {
    frameWanted_ = true;
    state.detail.detailKind = DetailKind::StartupItem;
    state.detail.detailStartup = id;
    state.lists.selectedStartup = id;
    state.detail.detailPid = 0;
    state.detail.detailService.clear();
    state.detail.detailMessage.clear();
}

// Resets the kind and the message but leaves the list selections as they were.
void Ui::CloseDetail() {
    state.detail.detailKind = DetailKind::None;
    state.detail.detailMessage.clear();
}

void Ui::AskConfirmation(std::u16string text, std::function<void()> action) {
    frameWanted_ = true;
    askConfirmation(state.confirmation, std::move(text), std::move(action));
}

void Ui::PerformDetailAction(int button) {
    // Carries the snapshot on screen, plus a callback that fetches the renderer's latest one when
    // it is called.
    const DetailActionContext context{state.detail, state.confirmation, actions, platform, shown_,
                                      [this] { return renderer.latestSnapshot(); }};
    performDetailAction(context, button);
}

// Matches whole words, case included: "gpu" opens Performance on its Gpu view, "process" falls
// through the table to the Processes page with perfView untouched, and other words change nothing.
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
