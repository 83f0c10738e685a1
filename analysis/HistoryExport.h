#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "analysis/HistoryCsv.h"

namespace vtl {

class HistoryStore;

// Which processes the rows of an export name beside the values.
enum class ExportTops : std::uint8_t { None, Cpu, Memory };

// The series of `keys` over fromTicks..toTicks (100 ns since 1970) as a
// table: every point of the resolution a chart of that window is drawn from,
// not averaged down to a width, and with `tops` the processes behind each
// row (the minute it falls in, or the buckets it stands for).
HistoryCsvTable historyExportTable(const HistoryStore& store, std::span<const std::string> keys, ExportTops tops,
                                   std::int64_t fromTicks, std::int64_t toTicks);

}  // namespace vtl
