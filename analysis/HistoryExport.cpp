/*
 * Queries the store for each key, joins the points into one table by time and, when asked,
 * attaches the leading processes to each row. The store is asked in 100 ns ticks while rows carry
 * milliseconds, so row times are scaled up before the second lookup.
 */
#include "analysis/HistoryExport.h"

#include <limits>
#include <vector>

#include "analysis/HistoryStore.h"

namespace vtl {

namespace {

constexpr std::int64_t kTicksPerMs = 10'000;

}  // namespace

HistoryCsvTable historyExportTable(const HistoryStore& store, std::span<const std::string> keys, ExportTops tops,
                                   std::int64_t fromTicks, std::int64_t toTicks) {
    std::vector<std::vector<HistoryPoint>> series;
    for (const std::string& key : keys) {
        // As many points as there are: the store holds a bounded number.
        series.push_back(store.query(key, fromTicks, toTicks, std::numeric_limits<int>::max()));
    }
    HistoryCsvTable table{{keys.begin(), keys.end()}, {}, historyCsvRows(series)};
    if (tops == ExportTops::None) return table;
    table.topValueName = tops == ExportTops::Cpu ? "share" : "bytes";
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        HistoryCsvRow& row = table.rows[i];
        // A row reaches up to the next row's time. The last one ends a millisecond past the
        // window, so that a row lying exactly at toTicks still has a range that is not empty.
        const std::int64_t untilTicks =
            i + 1 < table.rows.size() ? table.rows[i + 1].timeMs * kTicksPerMs : toTicks + kTicksPerMs;
        const std::optional<ProcessTops> found =
            store.queryProcessTops(fromTicks, toTicks, row.timeMs * kTicksPerMs, untilTicks);
        if (found) row.tops = tops == ExportTops::Cpu ? found->cpu : found->memory;
    }
    return table;
}

}  // namespace vtl
