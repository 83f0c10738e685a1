/*
 * Builds the CSV in one string, passing names and paths through shownText before appendCsvField.
 */
#include "analysis/ProcessListCsv.h"

#include "analysis/HistoryCsv.h"
#include "core/ShownText.h"

namespace vtl {

std::string processListCsv(const std::vector<ProcessInfo>& processes) {
    std::string out = "pid,name,cpu_percent,working_set_bytes,image_path\r\n";
    for (const ProcessInfo& process : processes) {
        out += std::to_string(process.pid) + ',';
        appendCsvField(out, shownText(process.name));
        out += ',';
        // The comma follows even when the reading is missing, so the later cells stay in their
        // columns and no false 0 appears.
        if (process.cpuPercent.available()) out += csvDecimal(process.cpuPercent.value);
        out += ',';
        if (process.workingSetBytes.available()) out += std::to_string(process.workingSetBytes.value);
        out += ',';
        appendCsvField(out, shownText(process.imagePath));
        out += "\r\n";
    }
    return out;
}

}  // namespace vtl
