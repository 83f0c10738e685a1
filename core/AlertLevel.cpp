/*
 * Maps alert levels to and from lower-case names, matched exactly so that "Critical" reads as Off,
 * and steps through the levels in a cycle.
 */
#include "core/AlertLevel.h"

namespace vtl {

const char* alertLevelName(AlertLevel level) {
    switch (level) {
        case AlertLevel::Critical: return "critical";
        case AlertLevel::Warning: return "warning";
        case AlertLevel::Off: break;
    }
    // Reached for Off and for any value outside the enumerators, so the result is never null.
    return "off";
}

AlertLevel alertLevelFromName(const std::string& name) {
    if (name == "critical") return AlertLevel::Critical;
    if (name == "warning") return AlertLevel::Warning;
    return AlertLevel::Off;
}

AlertLevel nextAlertLevel(AlertLevel level) {
    switch (level) {
        case AlertLevel::Off: return AlertLevel::Critical;
        case AlertLevel::Critical: return AlertLevel::Warning;
        case AlertLevel::Warning: break;
    }
    return AlertLevel::Off;
}

}  // namespace vtl
