#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/MetricValue.h"

// What a user can change about a running process besides ending it: whether
// it runs at all, its priority and the logical processors it may use. Both
// platforms' providers speak in these terms; each maps them onto its own.

namespace vtl {

// Every thread stopped, some of them (a thread blocked in a kernel wait may
// stop only when it returns), or none.
enum class ProcessSuspension : std::uint8_t { Running, PartlySuspended, Suspended };

// "Running", "Suspended" or "Partly suspended".
std::string_view suspensionName(ProcessSuspension suspension);
// Known to have a thread or all of them suspended: what the list, the panel
// and the search point out.
inline bool knownSuspended(const MetricValue<ProcessSuspension>& suspension) {
    return suspension.available() && suspension.value != ProcessSuspension::Running;
}

// The six priority classes of Windows, lowest first; Linux maps nice values
// onto them.
enum class PriorityClass : std::uint8_t { Low, BelowNormal, Normal, AboveNormal, High, Realtime };

inline constexpr PriorityClass kPriorityClasses[] = {PriorityClass::Low,         PriorityClass::BelowNormal,
                                                     PriorityClass::Normal,      PriorityClass::AboveNormal,
                                                     PriorityClass::High,        PriorityClass::Realtime};

// "Low", "Below normal", "Normal", "Above normal", "High", "Realtime".
std::string_view priorityClassName(PriorityClass priority);
// The class of a name as priorityClassName writes it, in any letter case.
std::optional<PriorityClass> priorityClassNamed(std::string_view name);

// The logical processors a process may run on: entry i for processor i.
using ProcessorSet = std::vector<bool>;

// "All 16" when every processor is allowed, otherwise the allowed ones as
// ascending ranges ("0-3, 8"); "None" when none is.
std::string affinityText(const ProcessorSet& allowed);

// What the detail panel shows of one process and may offer to change, read
// when the panel opens and after each of its actions.
struct ProcessControls {
    // Why Suspend is refused for this process (itself, a process the system
    // cannot do without, a kernel thread); empty when it is offered.
    std::string suspendRefusal;
    // Why its priority and processors may not be changed; empty when they may.
    std::string changeRefusal;
    MetricValue<PriorityClass> priority;
    // The nice value the class was read from, where the system has one.
    MetricValue<std::int32_t> nice = MetricValue<std::int32_t>::missing(MetricStatus::NotSupported);
    MetricStatus affinityStatus = MetricStatus::Unavailable;
    ProcessorSet affinity;
};

}  // namespace vtl
