/*
 * Collects the uevent text of each power supply and lets powerFromSupplies derive one PowerMetrics
 * from them all.
 */
#include "linux/PowerSamplerLinux.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "linux/FileText.h"
#include "linux/portable/PowerSupplyText.h"

namespace vtl::lnx {

PowerSamplerLinux::PowerSamplerLinux(LinuxSources sources) : sources_(std::move(sources)) {}

PowerMetrics PowerSamplerLinux::sample() const {
    const std::string classPower = sources_.sys("class/power_supply");
    std::vector<std::string> uevents;
    for (const std::string& name : directoryEntries(classPower)) {
        // A supply whose uevent cannot be read is left out; with no supply at all,
        // powerFromSupplies gets an empty list.
        if (std::optional<std::string> uevent = readGeneratedText(classPower + "/" + name + "/uevent")) {
            uevents.push_back(std::move(*uevent));
        }
    }
    return powerFromSupplies(uevents);
}

}  // namespace vtl::lnx
