/*
 * Writes a service's panel: title, state, owning process, usage, dependencies and permitted
 * actions, then a button for each permitted action. The same ServiceActionSet drives the text line
 * and the buttons, so the two agree. Values that could not be read show their status rather than a
 * blank or a zero.
 */
#include <string>

#include "ui/detail/DetailPanelSections.h"
#include "ui/text/FormatBounded.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

std::u16string dependenciesLine(const ServiceInfo& service) {
    // The status is tested before the list, so that "none" is said of a list that was read and
    // found empty, not of one that is unknown.
    if (service.dependenciesStatus != MetricStatus::Available) {
        return u"Dependencies: " + shownUtf16(metricStatusName(service.dependenciesStatus));
    }
    if (service.dependencies.empty()) return u"Dependencies: none";
    std::u16string line = u"Dependencies: ";
    for (std::size_t i = 0; i < service.dependencies.size(); ++i) {
        if (i > 0) line += u", ";
        line += shownUtf16(service.dependencies[i]);
    }
    return line;
}

// A stopped or shared service has no process of its own; any other
// missing pid says why it is missing.
std::u16string owningProcessLine(const MetricValue<std::uint32_t>& pid) {
    if (pid.available()) return formatBounded<48>("Owning process: pid %u", pid.value);
    if (pid.status == MetricStatus::NotSupported) return u"Owning process: not running / shared";
    return u"Owning process: " + shownUtf16(metricStatusName(pid.status));
}

// What the service's processes use together, where the platform keeps
// them apart from other services'.
std::u16string usageLine(const ServiceInfo& service) {
    const auto percent = [](double value) { return formatBounded<24>("%.1f%%", value); };
    // The cast matches "%llu" on platforms where std::uint64_t is unsigned long, a different type
    // in a variadic call.
    const auto count = [](std::uint64_t value) { return formatBounded<24>("%llu", static_cast<unsigned long long>(value)); };
    return u"CPU: " + FormatMeasuredOrStatus(service.cpuPercent, percent) + u"   Memory: " +
           FormatMeasuredOrStatus(service.memoryBytes, FormatBytes) + u"   Tasks: " +
           FormatMeasuredOrStatus(service.tasks, count);
}

std::u16string actionsLine(const ServiceActionSet& actions) {
    std::u16string line = u"Available actions: ";
    // Handled first so that the line does not end after its heading when nothing is permitted.
    if (!actions.canStart && !actions.canStop && !actions.canRestart) {
        return line + u"none (insufficient rights or not applicable)";
    }
    if (actions.canStart) line += u"[start] ";
    if (actions.canStop) line += u"[stop] ";
    if (actions.canRestart) line += u"[restart]";
    return line;
}

}  // namespace

void describeService(DetailPanelWriter& out, const ServiceInfo& service, const ServiceActionSet& actions) {
    out.title(formatBounded<320>("SERVICE: %s", service.name.c_str()));
    out.line(u"Display name: " + shownUtf16(service.displayName));
    out.line(u"State: " + shownUtf16(service.state));
    out.line(owningProcessLine(service.pid));
    out.line(usageLine(service));
    out.line(dependenciesLine(service));
    out.line(actionsLine(actions), PaletteSlot::TextDim);
    // The offered buttons close up from the left, 122 apart.
    float offset = 0;
    // std::pair deduces each label as a pointer, not an array of its own length, which gives the
    // three entries the one type the list needs. If only stop and restart are offered, "Stop"
    // lands at 0 and "Restart" at 122, which is the width of 110 plus a gap of 12.
    for (auto [offered, label] : {std::pair{actions.canStart, u"Start"}, std::pair{actions.canStop, u"Stop"},
                                  std::pair{actions.canRestart, u"Restart"}}) {
        if (!offered) continue;
        out.button(label, offset, 110);
        offset += 122;
    }
}

}  // namespace vtl
