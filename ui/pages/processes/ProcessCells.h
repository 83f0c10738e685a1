#pragma once

#include <array>
#include <string>

#include "core/TelemetryRecords.h"

namespace vtl {

// The seven texts of one row of the Processes table, column by column: the
// name indented two blanks per tree level (eight levels at most), PID, CPU,
// memory, disk traffic, threads and sockets (`sockets`, -1 when not known);
// what was not measured reads "--".
using ProcessCellTexts = std::array<std::u16string, 7>;

ProcessCellTexts processCellTexts(const ProcessInfo& process, int depth, int sockets);

}  // namespace vtl
