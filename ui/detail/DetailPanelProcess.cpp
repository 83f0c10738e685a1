/*
 * Turns one process and its snapshot into the panel's text and buttons through a
 * DetailPanelWriter. describeProcess writes the lines and ends with the network section; the
 * buttons come from describeProcessButtons or, in their place, describeProcessorChooser.
 * processButtonRows has to agree with the rows those two use. No state is kept here: the writer
 * holds the position and records the buttons.
 */
#include <algorithm>
#include <string>

#include "ui/detail/DetailItemLookup.h"
#include "ui/detail/DetailPanelSections.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

std::u16string orUnavailable(const std::string& text) { return text.empty() ? u"(unavailable)" : shownUtf16(text); }

// A parent pid of 0 skips the lookup and reads as not running, as does a parent absent from the
// snapshot.
std::u16string parentLine(const ProcessInfo& process, const SystemSnapshot& snapshot) {
    std::u16string line = formatBounded<32>("Parent: %u ", process.parentPid);
    const ProcessInfo* parent = process.parentPid != 0 ? findProcess(snapshot, process.parentPid) : nullptr;
    if (parent == nullptr) return line + u"(not running)";
    return line + shownUtf16(parent->name) + formatBounded<32>(" (%u)", parent->pid);
}

// The first five characters of "%f": 12.345678 shows as 12.34, 100 as 100.0.
std::u16string cpuLine(double percent) {
    // The bound is this large because "%f" writes a huge double in full: the largest takes 309
    // digits, a point and 6 decimals.
    std::u16string value = formatBounded<512>("%f", percent);
    return u"CPU: " + value.substr(0, 5) + u" %";
}

// The first match in snapshot order wins when several services share the process; null when none
// does. The pointer refers into the snapshot and lasts no longer than it.
const ServiceInfo* owningService(const ProcessInfo& process, const SystemSnapshot& snapshot) {
    for (const ServiceInfo& service : snapshot.services) {
        if (service.pid.available() && service.pid.value == process.pid) return &service;
    }
    return nullptr;
}

std::u16string priorityLine(const ProcessControls& controls) {
    if (!controls.priority.available()) return u"Priority: " + asciiToUtf16(metricStatusName(controls.priority.status));
    std::u16string line = u"Priority: " + asciiToUtf16(priorityClassName(controls.priority.value));
    if (controls.nice.available()) line += formatBounded<32>("  (nice %d)", controls.nice.value);
    return line;
}

std::u16string processorsLine(const ProcessControls& controls) {
    if (controls.affinityStatus != MetricStatus::Available) {
        return u"Processors: " + asciiToUtf16(metricStatusName(controls.affinityStatus));
    }
    return u"Processors: " + asciiToUtf16(affinityText(controls.affinity));
}

// Each class a button, lowest first, wide enough for its name.
void priorityButtons(DetailPanelWriter& out) {
    // One width per entry of kPriorityClasses, in the same order: a class added there needs a
    // width here, as the loop indexes both. With 8 between buttons they start at 0, 64, 182, 260,
    // 378 and 442.
    constexpr float widths[] = {56, 110, 70, 110, 56, 86};
    float offset = 0;
    for (std::size_t i = 0; i < std::size(kPriorityClasses); ++i) {
        out.button(asciiToUtf16(priorityClassName(kPriorityClasses[i])), offset, widths[i], 2);
        offset += widths[i] + 8;
    }
}

}  // namespace

void describeProcess(DetailPanelWriter& out, const ProcessInfo& process, const SystemSnapshot& snapshot,
                     const ProcessControls& controls) {
    out.title(formatBounded<320>("PROCESS: %s   (pid %u)", process.name.c_str(), process.pid));
    out.line(u"Path: " + orUnavailable(process.imagePath));
    out.line(parentLine(process, snapshot));
    out.line(u"User: " + orUnavailable(process.user) + u"   Session: " +
             FormatMeasuredOrStatus(process.sessionId, FormatUnsigned));
    // CPU, memory, threads and disk drop their line when not measured, while session, state and
    // priority print the status instead.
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
    if (process.suspension.available()) {
        out.line(u"State: " + asciiToUtf16(suspensionName(process.suspension.value)),
                 knownSuspended(process.suspension) ? PaletteSlot::Warning : PaletteSlot::Text);
    } else {
        out.line(u"State: " + asciiToUtf16(metricStatusName(process.suspension.status)), PaletteSlot::TextDim);
    }
    out.line(priorityLine(controls));
    out.line(processorsLine(controls));
    // Has to stay last: its socket list takes up the height left above the buttons.
    describeNetwork(out, process, snapshot);
}

void describeProcessButtons(DetailPanelWriter& out, const ProcessInfo& process, bool offerKill) {
    // Bottom row, 12 between buttons: 150 + 12 = 162, 162 + 150 + 12 = 324, 324 + 168 + 12 = 504.
    // The offsets are fixed, so without an image path a gap stays before "Kill".
    out.button(u"Terminate process", 0, 150);
    out.button(u"End process tree", 162, 150);
    if (!process.imagePath.empty()) out.button(u"Open file location", 324, 168);
    if (offerKill) out.button(u"Kill", 504, 80);
    // Resume stays offered while any thread is suspended, so nothing is left
    // stuck; where the system does not say, both are offered.
    if (knownSuspended(process.suspension)) {
        // Takes the place of "Suspend" at offset 0; when both are offered, "Resume" goes after
        // "Processors..." at 112 + 130 + 12 = 254.
        out.button(u"Resume", 0, 100, 1);
    } else {
        out.button(u"Suspend", 0, 100, 1);
        if (!process.suspension.available()) out.button(u"Resume", 254, 100, 1);
    }
    out.button(u"Processors...", 112, 130, 1);
    priorityButtons(out);
}

namespace {

constexpr std::size_t kTogglesPerRow = 16;

std::size_t toggleRows(const ProcessorSet& chosen) {
    // Rounds up to whole rows: 20 processors give (20 + 15) / 16 = 2 rows, 64 or more give 4, none
    // gives 0.
    const std::size_t shown = std::min<std::size_t>(chosen.size(), kChooserProcessors);
    return (shown + kTogglesPerRow - 1) / kTogglesPerRow;
}

}  // namespace

int processButtonRows(bool chooserOpen, const ProcessorSet& chosen) {
    return chooserOpen ? static_cast<int>(toggleRows(chosen)) + 1 : 3;
}

void describeProcessorChooser(DetailPanelWriter& out, const ProcessorSet& chosen) {
    constexpr std::size_t perRow = kTogglesPerRow;
    const std::size_t shown = std::min<std::size_t>(chosen.size(), kChooserProcessors);
    const std::size_t rows = toggleRows(chosen);
    for (std::size_t i = 0; i < shown; ++i) {
        // The division counts rows from the top but the writer counts from the bottom, hence the
        // subtraction: with 20 processors, number 0 lands on row 2 and number 17 on row 1 at
        // offset 36. Row 0 stays free for the three buttons below. 64 toggles and those three
        // exactly fill the 67 places of detailButtons, so a larger kChooserProcessors needs a
        // larger array.
        out.button(asciiToUtf16(std::to_string(i)), static_cast<float>(i % perRow) * 36, 32,
                   static_cast<int>(rows - i / perRow), chosen[i]);
    }
    out.button(u"All", 0, 60);
    out.button(u"Apply", 72, 80);
    out.button(u"Cancel", 164, 80);
}

}  // namespace vtl
