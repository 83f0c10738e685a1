#include <string>

#include "ui/detail/DetailItemLookup.h"
#include "ui/detail/DetailPanelSections.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

std::u16string orUnavailable(const std::string& text) { return text.empty() ? u"(unavailable)" : shownUtf16(text); }

std::u16string parentLine(const ProcessInfo& process, const SystemSnapshot& snapshot) {
    std::u16string line = formatBounded<32>("Parent: %u ", process.parentPid);
    const ProcessInfo* parent = process.parentPid != 0 ? findProcess(snapshot, process.parentPid) : nullptr;
    if (parent == nullptr) return line + u"(not running)";
    return line + shownUtf16(parent->name) + formatBounded<32>(" (%u)", parent->pid);
}

// The first five characters of "%f": 12.345678 shows as 12.34, 100 as 100.0.
std::u16string cpuLine(double percent) {
    std::u16string value = formatBounded<512>("%f", percent);
    return u"CPU: " + value.substr(0, 5) + u" %";
}

const ServiceInfo* owningService(const ProcessInfo& process, const SystemSnapshot& snapshot) {
    for (const ServiceInfo& service : snapshot.services) {
        if (service.pid.available() && service.pid.value == process.pid) return &service;
    }
    return nullptr;
}

}  // namespace

void describeProcess(DetailPanelWriter& out, const ProcessInfo& process, const SystemSnapshot& snapshot,
                     bool offerKill) {
    out.title(formatBounded<320>("PROCESS: %s   (pid %u)", process.name.c_str(), process.pid));
    out.line(u"Path: " + orUnavailable(process.imagePath));
    out.line(parentLine(process, snapshot));
    out.line(u"User: " + orUnavailable(process.user) + u"   Session: " +
             FormatMeasuredOrStatus(process.sessionId, FormatUnsigned));
    if (process.cpuPercent.available()) out.line(cpuLine(process.cpuPercent.value));
    if (process.workingSetBytes.available()) out.line(u"Memory: " + FormatBytes(process.workingSetBytes.value));
    if (process.threadCount.available()) out.line(formatBounded<32>("Threads: %u", process.threadCount.value));
    if (process.ioReadBytes.available()) {
        out.line(u"Disk: " + FormatRate(process.ioReadBytes.value) + u" read, " +
                 FormatMeasured(process.ioWriteBytes, FormatRate) + u" written");
    }
    if (const ServiceInfo* service = owningService(process, snapshot)) {
        out.line(u"Owning service: " + shownUtf16(service->name) + u"  (click-through on the Services page)",
                 PaletteSlot::TextDim);
    }
    describeNetwork(out, process, snapshot);
    out.button(u"Terminate process", 0, 150);
    out.button(u"End process tree", 162, 150);
    if (!process.imagePath.empty()) out.button(u"Open file location", 324, 168);
    if (offerKill) out.button(u"Kill", 504, 80);
}

}  // namespace vtl
