/*
 * Words a CPU limit for display and decides which limit statuses deserve a line.
 */
#include "core/LimitTexts.h"

#include <cstdio>

namespace vtl {

namespace {

std::string coresText(double cores) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", cores);
    // The decimal point stops the zero stripping: 10.00 becomes "10." and then "10", not "1".
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result;
}

}  // namespace

bool limitShown(MetricStatus status) {
    return status != MetricStatus::NotSupported && status != MetricStatus::Unavailable;
}

// Needs allowedCores to be available, as limitLines checks; a missing one would read as 0 cores.
std::string cpuLimitText(const CpuMetrics& cpu) {
    char used[32] = "--";
    if (cpu.groupCores.available()) std::snprintf(used, sizeof used, "%.1f", cpu.groupCores.value);
    return "CPU " + std::string(used) + " of " + coresText(cpu.allowedCores.value) + " cores allowed";
}

}  // namespace vtl
