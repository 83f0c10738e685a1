#pragma once

#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

namespace vtl {

// A process list as CSV: "pid,name,cpu_percent,working_set_bytes,image_path",
// one line per process in the order given, an empty cell for a value that
// was not measured, names and paths as the reports show them. Lines end in
// CR LF.
std::string processListCsv(const std::vector<ProcessInfo>& processes);

}  // namespace vtl
