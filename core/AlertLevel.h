#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// Which insights become alerts: the user's choice, kept in the settings file.
enum class AlertLevel : std::uint8_t {
    Off = 0,
    Critical = 1,  // Critical findings only
    Warning = 2,   // Warning and Critical findings
};

// "off", "critical", "warning": the names in the settings file.
const char* alertLevelName(AlertLevel level);
// The level a settings value names; anything else is Off.
AlertLevel alertLevelFromName(const std::string& name);
// Off -> Critical -> Warning -> Off, the order a click cycles through.
AlertLevel nextAlertLevel(AlertLevel level);

}  // namespace vtl
