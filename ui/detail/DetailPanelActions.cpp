#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "core/ProcessDescendants.h"
#include "core/ProcessTreeEnd.h"
#include "core/ProviderRegistry.h"
#include "ui/detail/DetailItemLookup.h"
#include "ui/detail/DetailActions.h"
#include "ui/detail/DetailPanelSections.h"
#include "ui/text/TextUtf16.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

namespace {

// Hands a confirmed provider call to the action worker. Its message goes to
// the panel only if the panel still shows `item`, the item the question was
// about (Escape may have closed the panel before Confirm); the provider's log
// line and event need no panel.
void runConfirmed(DetailState& detail, ActionWorker& actions, const std::string& item, ActionWorker::Work work) {
    detail.workingItems.push_back(item);
    actions.submit(std::move(work), [&detail, item](const ActionResult& result) {
        auto& working = detail.workingItems;
        working.erase(std::find(working.begin(), working.end(), item));
        // The action may have changed what the service offers, or the
        // process's priority and processors.
        detail.serviceActions.known = false;
        detail.processControls.known = false;
        if (detailItemKey(detail) == item) {
            detail.detailMessage = shownUtf16(result.message);
            if (result.stillRunning) detail.offerKill = true;
        }
    });
}

// The process the panel shows, as the snapshot on screen has it (the one the
// user chose from, paused or not), with the provider that can end it; null
// when either is missing or the pid now names another process.
struct ShownProcess {
    std::shared_ptr<const SystemSnapshot> snapshot;
    const ProcessInfo* process = nullptr;
    std::shared_ptr<IProcessProvider> provider;
};

ShownProcess shownProcess(const DetailActionContext& context) {
    ShownProcess shown{context.shown, nullptr, ProviderRegistry::instance().processes};
    if (shown.snapshot && shown.provider) {
        shown.process = findSameProcess(*shown.snapshot, context.detail.detailPid, context.detail.detailCreated);
    }
    return shown;
}

// "notepad.exe (4242)", as every question names the process it is about.
std::u16string processLabel(const ProcessInfo& process) {
    const std::u16string name = process.name.empty() ? u"<unknown>" : shownUtf16(process.name);
    return name + u" (" + asciiToUtf16(std::to_string(process.pid)) + u")";
}

// A confirmed action runs later, against a snapshot taken then: by that time
// the pid may belong to another program, which must not be killed. Null,
// with the panel saying so, when the process the user was asked about is no
// longer the one with the pid. The provider checks the creation time once
// more against the system itself, since the snapshot may be a second behind.
std::shared_ptr<const SystemSnapshot> stillRunning(const DetailActionContext& context, std::uint32_t pid,
                                                   std::int64_t created, std::string_view notDone = "terminated") {
    auto now = context.latest();
    if (now && findSameProcess(*now, pid, created) != nullptr) return now;
    context.detail.detailMessage = toUtf16(processNoLongerRunning(pid, notDone).message);
    return nullptr;
}

// Asks "<before>notepad.exe (4242)<after>"; Confirm makes `call` on the
// process, once more checked to be the one the user chose; if it is not,
// the panel says nothing was `notDone` ("terminated", "changed").
using ProcessCall = std::function<ActionResult(IProcessProvider& provider, std::uint32_t pid, std::int64_t created)>;
void askAboutProcess(const DetailActionContext& context, const std::u16string& before, const std::u16string& after,
                     const char* notDone, ProcessCall call) {
    const ShownProcess shown = shownProcess(context);
    if (shown.process == nullptr) return;
    askConfirmation(context.confirmation, before + processLabel(*shown.process) + after,
                    [context, provider = shown.provider, pid = shown.process->pid,
                     created = shown.process->creationTime, item = detailItemKey(context.detail), notDone, call] {
                        if (!stillRunning(context, pid, created, notDone)) return;
                        runConfirmed(context.detail, context.actions, item,
                                     [provider, pid, created, call] { return call(*provider, pid, created); });
                    });
}

// Asks "<verb> notepad.exe (4242)? <consequence>" before `end`.
using EndCall = ActionResult (IProcessProvider::*)(std::uint32_t pid, std::int64_t creationTime);
void askToEnd(const DetailActionContext& context, const char16_t* verb, const char16_t* consequence, EndCall end) {
    askAboutProcess(context, verb + std::u16string(u" "), u"? " + std::u16string(consequence), "terminated",
                    [end](IProcessProvider& provider, std::uint32_t pid, std::int64_t created) {
                        return (provider.*end)(pid, created);
                    });
}

void askToSuspend(const DetailActionContext& context, bool suspend) {
    askAboutProcess(context, suspend ? u"Suspend " : u"Resume ",
                    suspend ? u"? It stops responding until it is resumed." : u"? It runs again from where it stopped.",
                    "changed", [suspend](IProcessProvider& provider, std::uint32_t pid, std::int64_t created) {
                        return provider.setSuspended(pid, created, suspend);
                    });
}

// A control the process refuses (Vantrel itself, a process the system cannot
// run without) is not asked about: the panel says why at once.
bool refused(DetailState& detail, const std::string& refusal) {
    if (refusal.empty()) return false;
    detail.detailMessage = shownUtf16(refusal);
    return true;
}

void askPriority(const DetailActionContext& context, PriorityClass priority) {
    if (refused(context.detail, context.detail.processControls.controls.changeRefusal)) return;
    const std::u16string name = asciiToUtf16(priorityClassName(priority));
    askAboutProcess(context, u"Give ", u" " + name + u" priority?", "changed",
                    [priority](IProcessProvider& provider, std::uint32_t pid, std::int64_t created) {
                        return provider.setPriority(pid, created, priority);
                    });
}

std::u16string endTreeQuestion(const ProcessInfo& process, std::size_t descendants) {
    return u"End " + processLabel(process) + u" and its " + asciiToUtf16(std::to_string(descendants)) +
           (descendants == 1 ? u" descendant process?" : u" descendant processes?");
}

// The tree is read again from the snapshot of the moment Confirm is
// clicked, so a child started meanwhile ends with the rest; the process
// itself ends last.
void askToEndTree(const DetailActionContext& context) {
    const ShownProcess shown = shownProcess(context);
    if (shown.process == nullptr) return;
    const std::size_t descendants =
        descendantsDeepestFirst(shown.snapshot->processes, shown.process->pid, shown.process->creationTime).size();
    askConfirmation(context.confirmation, endTreeQuestion(*shown.process, descendants),
                    [context, provider = shown.provider, pid = shown.process->pid,
                     created = shown.process->creationTime, item = detailItemKey(context.detail)] {
                        const auto now = stillRunning(context, pid, created);
                        if (!now) return;
                        std::vector<ProcessToEnd> tree;
                        for (const ProcessInfo* below : descendantsDeepestFirst(now->processes, pid, created)) {
                            tree.push_back({below->pid, below->creationTime});
                        }
                        tree.push_back({pid, created});
                        runConfirmed(context.detail, context.actions, item,
                                     [provider, tree] { return endProcesses(*provider, tree); });
                    });
}

// Asking the file manager may wait seconds for a desktop bus to answer, so
// it runs aside like the other actions; it needs no question.
void revealProcessFile(const DetailActionContext& context) {
    const ShownProcess shown = shownProcess(context);
    if (shown.process == nullptr || shown.process->imagePath.empty()) return;
    const PlatformServices& platform = context.platform;
    if (!platform.revealFile) {
        context.detail.detailMessage = u"Could not open " + shownUtf16(platform.fileManagerName);
        return;
    }
    runConfirmed(context.detail, context.actions, detailItemKey(context.detail),
                 [reveal = platform.revealFile, path = shown.process->imagePath, manager = platform.fileManagerName] {
                     const bool opened = reveal(path);
                     return ActionResult{opened, false, (opened ? "Opened in " : "Could not open ") + manager};
                 });
}

void askServiceControl(const DetailActionContext& context, const std::u16string& label) {
    std::shared_ptr<IServiceProvider> provider = ProviderRegistry::instance().services;
    if (!provider) return;
    const char* operation = label == u"Start" ? "start" : label == u"Stop" ? "stop" : "restart";
    const std::string& name = context.detail.detailService;
    askConfirmation(context.confirmation, u"Service '" + shownUtf16(name) + u"': " + label + u"?",
                    [&detail = context.detail, &actions = context.actions, provider, name, operation,
                     item = detailItemKey(context.detail)] {
                        runConfirmed(detail, actions, item,
                                     [provider, name, operation] { return provider->control(name, operation); });
                    });
}

void askStartupToggle(const DetailActionContext& context, bool enable) {
    std::shared_ptr<IStartupProvider> provider = ProviderRegistry::instance().startup;
    if (!provider) return;
    askConfirmation(context.confirmation, enable ? u"Enable this startup item?" : u"Disable this startup item?",
                    [&detail = context.detail, &actions = context.actions, provider, id = context.detail.detailStartup,
                     enable, item = detailItemKey(context.detail)] {
                        runConfirmed(detail, actions, item,
                                     [provider, id, enable] { return provider->setEnabled(id, enable); });
                    });
}

void openProcessorChooser(DetailState& detail) {
    const ProcessControls& controls = detail.processControls.controls;
    if (refused(detail, controls.changeRefusal)) return;
    if (controls.affinityStatus != MetricStatus::Available) {
        detail.detailMessage = u"The processors of this process could not be read";
        return;
    }
    detail.processorChooser = {true, controls.affinity};
    detail.detailMessage.clear();
}

// "All", "Apply", "Cancel" or a processor's number; false for another label.
bool chooseProcessors(const DetailActionContext& context, const std::u16string& label) {
    ProcessorChooser& chooser = context.detail.processorChooser;
    if (!chooser.open) return false;
    if (label == u"All") {
        // The processors past those the chooser shows keep what they had.
        const std::size_t shown = std::min(chooser.chosen.size(), kChooserProcessors);
        std::fill(chooser.chosen.begin(), chooser.chosen.begin() + static_cast<std::ptrdiff_t>(shown), true);
    } else if (label == u"Cancel") {
        chooser.open = false;
    } else if (label == u"Apply") {
        if (std::find(chooser.chosen.begin(), chooser.chosen.end(), true) == chooser.chosen.end()) {
            context.detail.detailMessage = u"A process needs at least one processor to run on";
            return true;
        }
        chooser.open = false;
        askAboutProcess(context, u"Let ", u" run on processors " + asciiToUtf16(affinityText(chooser.chosen)) + u"?",
                        "changed", [chosen = chooser.chosen](IProcessProvider& provider, std::uint32_t pid,
                                                             std::int64_t created) {
                            return provider.setAffinity(pid, created, chosen);
                        });
    } else {
        // A label of the frame before the chooser opened is no processor.
        const std::string number = toUtf8(label);
        std::size_t processor = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), processor);
        if (error != std::errc() || end != number.data() + number.size()) return true;
        if (processor < chooser.chosen.size()) chooser.chosen[processor] = !chooser.chosen[processor];
    }
    return true;
}

}  // namespace

void askConfirmation(ConfirmationState& confirmation, std::u16string text, std::function<void()> action) {
    confirmation.confirmText = std::move(text);
    confirmation.confirmAction = std::move(action);
    confirmation.confirmPending = true;
}

void performDetailAction(const DetailActionContext& context, int button) {
    DetailState& detail = context.detail;
    if (button < 0 || button >= detail.detailButtonCount || detailItemWorking(detail)) return;
    const std::u16string label = detail.detailButtons[static_cast<std::size_t>(button)].label;
    switch (detail.detailKind) {
    case DetailKind::Process:
        if (chooseProcessors(context, label)) break;
        if (label == u"Processors...") {
            openProcessorChooser(detail);
        } else if (label == u"Terminate process") {
            askToEnd(context, u"End", u"The process will be killed.", &IProcessProvider::terminate);
        } else if (label == u"End process tree") {
            askToEndTree(context);
        } else if (label == u"Kill") {
            askToEnd(context, u"Kill", u"It ends at once, without saving its work.", &IProcessProvider::kill);
        } else if (label == u"Suspend") {
            if (refused(detail, detail.processControls.controls.suspendRefusal)) break;
            askToSuspend(context, true);
        } else if (label == u"Resume") {
            askToSuspend(context, false);
        } else if (const std::optional<PriorityClass> priority = priorityClassNamed(toUtf8(label))) {
            askPriority(context, *priority);
        } else {
            revealProcessFile(context);
        }
        break;
    case DetailKind::Service: askServiceControl(context, label); break;
    case DetailKind::StartupItem: askStartupToggle(context, label == u"Enable"); break;
    case DetailKind::None: break;
    }
}

}  // namespace vtl
