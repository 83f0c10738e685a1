/*
 * Joins history series by time into rows and writes them as CSV text. Within a table, the header
 * and the rows go through the same metric and process columns, and a missing value still writes
 * its comma, so cells stay under their headings.
 */
#include "analysis/HistoryCsv.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/ShownText.h"
#include "core/UtcTimestamp.h"

namespace vtl {

namespace {

// Milliseconds kept: raw samples come several a second.
std::string utcTime(std::int64_t timeMs) {
    std::int64_t seconds = timeMs / 1000;
    std::int64_t millis = timeMs % 1000;
    // Division rounds towards zero, so a time before 1970 leaves a negative remainder: -1 ms gives
    // 0 s and -1 ms, which becomes -1 s and 999 ms.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::string text = utcTimestamp(seconds);
    char fraction[8];
    // Adding 1000 keeps the leading zeros: 7 prints as "1007", and dropping the first character
    // leaves "007". It is then inserted before the closing Z.
    const auto [end, error] = std::to_chars(fraction, fraction + sizeof fraction, 1000 + millis);
    text.insert(text.size() - 1, "." + std::string(fraction + 1, end));
    return text;
}

}  // namespace

void appendCsvField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Three places and no trailing zeros: "12.5", "1048576", "33.333".
std::string csvDecimal(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    // A very large value in fixed notation can need more than the 64 characters; it yields an
    // empty text, and so an empty cell.
    if (error != std::errc{}) return {};
    std::string out(text, end);
    // A finite value has a point here, so the trimming cannot eat into whole digits: "1048576.000"
    // becomes "1048576." and then loses the point. A tiny negative such as -0.0001 ends as "-0",
    // hence the last check.
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

std::vector<HistoryCsvRow> historyCsvRows(std::span<const std::vector<HistoryPoint>> series) {
    // The ordered map sorts the rows and gives points of different series at the same millisecond
    // one shared row. If one series repeats a time, its later point wins.
    std::map<std::int64_t, HistoryCsvRow> byTime;
    for (std::size_t column = 0; column < series.size(); ++column) {
        for (const HistoryPoint& point : series[column]) {
            HistoryCsvRow& row = byTime[point.timeMs];
            row.timeMs = point.timeMs;
            row.values.resize(series.size());
            row.values[column] = point.value;
        }
    }
    std::vector<HistoryCsvRow> rows;
    rows.reserve(byTime.size());
    for (auto& [time, row] : byTime) rows.push_back(std::move(row));
    return rows;
}

std::string historyCsv(const HistoryCsvTable& table) {
    const bool withTops = !table.topValueName.empty();
    std::string out = "time_utc";
    for (const std::string& metric : table.metrics) {
        out += ',';
        appendCsvField(out, metric);
    }
    for (std::size_t i = 1; withTops && i <= kProcessTopsPerBucket; ++i) {
        const std::string top = "top" + std::to_string(i);
        out += "," + top + "," + top + "_";
        appendCsvField(out, table.topValueName);
    }
    out += "\r\n";
    for (const HistoryCsvRow& row : table.rows) {
        out += utcTime(row.timeMs);
        for (std::size_t column = 0; column < table.metrics.size(); ++column) {
            out += ',';
            if (column < row.values.size() && row.values[column]) out += csvDecimal(*row.values[column]);
        }
        for (std::size_t i = 0; withTops && i < kProcessTopsPerBucket; ++i) {
            out += ',';
            // An absent process still takes two cells, name and value, so a second comma follows
            // the one just written.
            if (i >= row.tops.size()) {
                out += ',';
                continue;
            }
            appendCsvField(out, shownText(row.tops[i].name));
            out += ',' + csvDecimal(row.tops[i].value);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace vtl
