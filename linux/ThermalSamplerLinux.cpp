/*
 * Turns the numbered zone directories of sysfs into sensor records. The listing is filtered and
 * sorted, each zone's type and temp texts are read, and thermalSensorsFrom interprets the
 * collected set. A listing without zones sets a flag that ends later calls before they touch the
 * file system.
 */
#include "linux/ThermalSamplerLinux.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/portable/ThermalText.h"

namespace vtl::lnx {

ThermalSamplerLinux::ThermalSamplerLinux(LinuxSources sources) : sources_(std::move(sources)) {}

std::vector<ThermalSensor> ThermalSamplerLinux::sample() {
    if (unavailable_) return {};
    const std::string classThermal = sources_.sys("class/thermal");
    std::vector<std::pair<unsigned, std::string>> zones;
    for (const std::string& name : directoryEntries(classThermal)) {
        if (const std::optional<unsigned> number = thermalZoneNumber(name)) zones.emplace_back(*number, name);
    }
    if (zones.empty()) {
        unavailable_ = true;
        Logger::instance().log(LogLevel::INFO, "thermals", "No thermal zones under /sys/class/thermal on this system");
        ActionEventQueue::instance().push({0, "thermals", "Thermal zone information is not exposed by this system"});
        return {};
    }
    // Sorting on the number puts zone 2 ahead of zone 10, which sorting on the name would reverse.
    std::sort(zones.begin(), zones.end());
    std::vector<ThermalZoneText> texts;
    texts.reserve(zones.size());
    for (const auto& [number, name] : zones) {
        const std::string zone = classThermal + "/" + name;
        // An unreadable type becomes empty text, but the temp result is passed on as it came, so a
        // failed read is not mistaken for an empty file.
        texts.push_back({number, readGeneratedText(zone + "/type").value_or(""), readGeneratedText(zone + "/temp")});
    }
    return thermalSensorsFrom(texts);
}

}  // namespace vtl::lnx
