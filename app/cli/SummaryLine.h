#pragma once

#include <string>

#include "core/SystemSnapshot.h"

namespace vtl::cli {

// One line of the running summary: time, CPU, memory, disk and network rates,
// battery, hottest sensor, process count.
std::string summaryLine(const SystemSnapshot& snapshot);

}  // namespace vtl::cli
