#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/TelemetryRecords.h"

// The processor time modes of CpuModeSeconds in one fixed order, each with
// the name exporters and reports give it, so that providers filling the
// record and writers reading it walk the same list.

namespace vtl {

struct CpuModeField {
    const char* name;
    MetricValue<double> CpuModeSeconds::*seconds;
};

inline constexpr std::array<CpuModeField, 8> kCpuModes = {{
    {"user", &CpuModeSeconds::user},
    {"nice", &CpuModeSeconds::nice},
    {"system", &CpuModeSeconds::system},
    {"idle", &CpuModeSeconds::idle},
    {"iowait", &CpuModeSeconds::iowait},
    {"irq", &CpuModeSeconds::irq},
    {"softirq", &CpuModeSeconds::softirq},
    {"steal", &CpuModeSeconds::steal},
}};

inline constexpr std::size_t kCpuModeCount = kCpuModes.size();

// Position of a mode in kCpuModes; a name not listed fails to compile where
// the call is a constant expression.
consteval std::size_t cpuModeIndex(std::string_view name) {
    for (std::size_t i = 0; i < kCpuModeCount; ++i) {
        if (name == kCpuModes[i].name) return i;
    }
    throw "not a processor time mode";
}

}  // namespace vtl
