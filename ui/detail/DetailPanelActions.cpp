#include "core/ProviderRegistry.h"
#include "ui/detail/DetailItemLookup.h"
#include "ui/frame/Ui.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

namespace {

// The confirmed action runs later, against a snapshot taken then: by that
// time the pid may belong to another program, which must not be killed.
void askToTerminate(Ui& ui) {
    auto latest = ui.renderer.latestSnapshot();
    const ProcessInfo* process = latest ? findProcess(*latest, ui.state.detail.detailPid) : nullptr;
    std::shared_ptr<IProcessProvider> provider = ProviderRegistry::instance().processes;
    if (process == nullptr || !provider) return;
    ui.AskConfirmation(formatBounded<96>("Terminate process %u? The process will be killed.", process->pid),
                       [&ui, provider, pid = process->pid, name = process->name] {
                           auto now = ui.renderer.latestSnapshot();
                           const ProcessInfo* still = now ? findProcess(*now, pid) : nullptr;
                           if (still == nullptr || still->name != name) {
                               ui.state.detail.detailMessage = formatBounded<96>(
                                   "Process %u is no longer running; nothing was terminated", pid);
                               return;
                           }
                           ui.state.detail.detailMessage = toUtf16(provider->terminate(pid).message);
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
    ui.AskConfirmation(u"Service '" + toUtf16(name) + u"': " + label + u"?",
                       [&ui, provider, name, operation] {
                           ui.state.detail.detailMessage = toUtf16(provider->control(name, operation).message);
                       });
}

void askStartupToggle(Ui& ui, bool enable) {
    std::shared_ptr<IStartupProvider> provider = ProviderRegistry::instance().startup;
    if (!provider) return;
    ui.AskConfirmation(enable ? u"Enable this startup item?" : u"Disable this startup item?",
                       [&ui, provider, id = ui.state.detail.detailStartup, enable] {
                           ui.state.detail.detailMessage = toUtf16(provider->setEnabled(id, enable).message);
                       });
}

}  // namespace

void Ui::PerformDetailAction(int button) {
    if (button < 0 || button >= state.detail.detailButtonCount) return;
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
