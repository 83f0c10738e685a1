#pragma once

#include <array>
#include <string>

#include "core/TelemetryRecords.h"

namespace vtl {

// The six texts of one row of the Processes table, column by column: the
// name indented two blanks per tree level (eight levels at most), PID, CPU,
// memory, disk traffic and threads; what was not measured reads "--".
using ProcessCellTexts = std::array<std::u16string, 6>;

ProcessCellTexts processCellTexts(const ProcessInfo& process, int depth);

}  // namespace vtl
