#pragma once

#include <array>
#include <string>

#include "analysis/ProcessConnections.h"
#include "core/TelemetryRecords.h"

namespace vtl {

// The eight texts of one row of the Processes table, column by column: the
// name indented two blanks per tree level (eight levels at most), PID, CPU,
// memory, disk traffic, threads, sockets (`sockets`, -1 when not known) and
// TCP received/sent; what was not measured reads "--".
using ProcessCellTexts = std::array<std::u16string, 8>;

ProcessCellTexts processCellTexts(const ProcessInfo& process, int depth, int sockets, const ProcessTcpRates& tcp);

}  // namespace vtl
