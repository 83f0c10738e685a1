/*
 * Turns process-control values into display text, and a priority name back into its class by
 * comparing it with the same names that are displayed.
 */
#include "core/ProcessControl.h"

#include "core/CaseFold.h"

namespace vtl {

std::string_view suspensionName(ProcessSuspension suspension) {
    switch (suspension) {
    case ProcessSuspension::Suspended: return "Suspended";
    case ProcessSuspension::PartlySuspended: return "Partly suspended";
    case ProcessSuspension::Running: break;
    }
    // A value outside the enum ends up here too.
    return "Running";
}

std::string_view priorityClassName(PriorityClass priority) {
    switch (priority) {
    case PriorityClass::Low: return "Low";
    case PriorityClass::BelowNormal: return "Below normal";
    case PriorityClass::Normal: return "Normal";
    case PriorityClass::AboveNormal: return "Above normal";
    case PriorityClass::High: return "High";
    case PriorityClass::Realtime: return "Realtime";
    }
    return {};
}

std::optional<PriorityClass> priorityClassNamed(std::string_view name) {
    for (const PriorityClass priority : kPriorityClasses) {
        if (equalsIgnoringAsciiCase(priorityClassName(priority), name)) return priority;
    }
    return std::nullopt;
}

std::string affinityText(const ProcessorSet& allowed) {
    std::string text;
    std::size_t allowedCount = 0;
    for (std::size_t first = 0; first < allowed.size();) {
        if (!allowed[first]) {
            ++first;
            continue;
        }
        // Extends the run to its last allowed processor. With 0 to 3 and 8 allowed out of 16, the
        // first run adds "0-3" and a count of 4, the second adds ", 8" and makes it 5.
        std::size_t last = first;
        while (last + 1 < allowed.size() && allowed[last + 1]) ++last;
        allowedCount += last - first + 1;
        if (!text.empty()) text += ", ";
        text += std::to_string(first);
        if (last > first) text += "-" + std::to_string(last);
        first = last + 1;
    }
    // Tested before the "All" case: an empty set has a count equal to its size and would otherwise
    // read "All 0".
    if (allowedCount == 0) return "None";
    if (allowedCount == allowed.size()) return "All " + std::to_string(allowedCount);
    return text;
}

}  // namespace vtl
