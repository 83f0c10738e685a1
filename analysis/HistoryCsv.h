#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/HistorySeries.h"
#include "analysis/ProcessTops.h"

// History as a table a spreadsheet opens: one column per metric, one row per
// point in time, and optionally the processes behind each row. Pure: the
// caller has already asked the store for the points.

namespace vtl {

struct HistoryCsvRow {
    std::int64_t timeMs = 0;  // milliseconds since 1970, written as UTC
    // One per metric column; empty where the metric was not measured then.
    std::vector<std::optional<double>> values;
    // Leader first; rows without them leave their columns empty.
    std::vector<ProcessTop> tops;
};

struct HistoryCsvTable {
    std::vector<std::string> metrics;  // the column names after time_utc
    // What the value beside each top process is called: "share" (percent of
    // one processor) or "bytes" (working set); empty for no process columns.
    std::string topValueName;
    std::vector<HistoryCsvRow> rows;  // oldest first
};

// The rows of several series of one window: every time any series has a
// point at, oldest first, with an empty cell where a series has none.
std::vector<HistoryCsvRow> historyCsvRows(std::span<const std::vector<HistoryPoint>> series);

// "time_utc,<metric>[,...][,top1,top1_<value>,...]" and one line per row,
// lines ending in CR LF, times as "2026-03-29T01:00:00.000Z", values as plain
// decimals with at most three places. Fields holding a comma, a quote or a
// line break are quoted.
std::string historyCsv(const HistoryCsvTable& table);

// One field as a CSV line holds it: quoted, with its quotes doubled, when it
// holds a comma, a quote or a line break.
void appendCsvField(std::string& out, const std::string& field);

// A value as the tables write it: a plain decimal with at most three places.
std::string csvDecimal(double value);

}  // namespace vtl
