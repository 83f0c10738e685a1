#include <algorithm>

#include "core/ProviderRegistry.h"
#include "ui/detail/DetailItemLookup.h"
#include "ui/frame/Ui.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

namespace {

// Hands a confirmed provider call to the action worker. Its message goes to
// the panel only if the panel still shows `item`, the item the question was
// about (Escape may have closed the panel before Confirm); the provider's log
// line and event need no panel.
void runConfirmed(Ui& ui, const std::string& item, ActionWorker::Work work) {
    ui.state.detail.workingItems.push_back(item);
    ui.actions.submit(std::move(work), [&ui, item](const ActionResult& result) {
        auto& working = ui.state.detail.workingItems;
        working.erase(std::find(working.begin(), working.end(), item));
        // The action may have changed what the service offers.
        ui.state.detail.serviceActions.known = false;
        if (detailItemKey(ui.state.detail) == item) ui.state.detail.detailMessage = shownUtf16(result.message);
    });
}

// The confirmed action runs later, against a snapshot taken then: by that
// time the pid may belong to another program, which must not be killed. The
// provider checks the creation time once more against the system itself,
// since the snapshot may be a second behind.
void askToTerminate(Ui& ui) {
    auto latest = ui.renderer.latestSnapshot();
    const ProcessInfo* process = latest ? findProcess(*latest, ui.state.detail.detailPid) : nullptr;
    std::shared_ptr<IProcessProvider> provider = ProviderRegistry::instance().processes;
    if (process == nullptr || !provider) return;
    ui.AskConfirmation(formatBounded<96>("Terminate process %u? The process will be killed.", process->pid),
                       [&ui, provider, pid = process->pid, created = process->creationTime,
                        item = detailItemKey(ui.state.detail)] {
                           auto now = ui.renderer.latestSnapshot();
                           const ProcessInfo* still = now ? findProcess(*now, pid) : nullptr;
                           if (still == nullptr || still->creationTime != created) {
                               ui.state.detail.detailMessage = toUtf16(processNoLongerRunning(pid).message);
                               return;
                           }
                           runConfirmed(ui, item,
                                        [provider, pid, created] { return provider->terminate(pid, created); });
                       });
}

void revealProcessFile(Ui& ui) {
    auto latest = ui.renderer.latestSnapshot();
    const ProcessInfo* process = latest ? findProcess(*latest, ui.state.detail.detailPid) : nullptr;
    if (process == nullptr || process->imagePath.empty()) return;
    const bool opened = ui.platform.revealFile && ui.platform.revealFile(process->imagePath);
    ui.state.detail.detailMessage = opened ? u"Opened in Explorer" : u"Could not open Explorer";
}

void askServiceControl(Ui& ui, const std::u16string& label) {
    std::shared_ptr<IServiceProvider> provider = ProviderRegistry::instance().services;
    if (!provider) return;
    const char* operation = label == u"Start" ? "start" : label == u"Stop" ? "stop" : "restart";
    const std::string& name = ui.state.detail.detailService;
    ui.AskConfirmation(u"Service '" + shownUtf16(name) + u"': " + label + u"?",
                       [&ui, provider, name, operation, item = detailItemKey(ui.state.detail)] {
                           runConfirmed(ui, item,
                                        [provider, name, operation] { return provider->control(name, operation); });
                       });
}

void askStartupToggle(Ui& ui, bool enable) {
    std::shared_ptr<IStartupProvider> provider = ProviderRegistry::instance().startup;
    if (!provider) return;
    ui.AskConfirmation(enable ? u"Enable this startup item?" : u"Disable this startup item?",
                       [&ui, provider, id = ui.state.detail.detailStartup, enable, item = detailItemKey(ui.state.detail)] {
                           runConfirmed(ui, item,
                                        [provider, id, enable] { return provider->setEnabled(id, enable); });
                       });
}

}  // namespace

void Ui::PerformDetailAction(int button) {
    if (button < 0 || button >= state.detail.detailButtonCount || detailItemWorking(state.detail)) return;
    const std::u16string label = state.detail.detailButtons[static_cast<std::size_t>(button)].label;
    switch (state.detail.detailKind) {
    case DetailKind::Process:
        if (button == 0) {
            askToTerminate(*this);
        } else {
            revealProcessFile(*this);
        }
        break;
    case DetailKind::Service: askServiceControl(*this, label); break;
    case DetailKind::StartupItem: askStartupToggle(*this, label == u"Enable"); break;
    case DetailKind::None: break;
    }
}

}  // namespace vtl
