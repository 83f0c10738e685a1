/*
 * Renders one run's snapshot, insights and history into a list of named texts, then writes them
 * out in list order. Everything is rendered in memory before the first write, so an exception
 * while rendering leaves no partial report. The returned paths follow the same order.
 */
#include "app/cli/ReportFolder.h"

#include <sstream>

#include "analysis/HistoryExport.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightMarkdown.h"
#include "app/cli/JsonReport.h"
#include "app/cli/TextReport.h"
#include "core/NewFile.h"

namespace vtl::cli {

namespace {

struct HeadlineMetric {
    const char* key;
    ExportTops tops;
};

// Each key both selects the recorded series and names its file, so "cpu.total" becomes
// "cpu.total.csv".
constexpr HeadlineMetric kHeadlineMetrics[] = {
    {"cpu.total", ExportTops::Cpu}, {"mem.pressure", ExportTops::Memory}, {"gpu.util", ExportTops::None},
    {"disk.read", ExportTops::None}, {"disk.write", ExportTops::None},     {"net.rx", ExportTops::None},
    {"net.tx", ExportTops::None},    {"power.battery", ExportTops::None}, {"thermal.max", ExportTops::None},
};

struct NamedContents {
    std::string name;
    std::string contents;
};

std::vector<NamedContents> reportFiles(const ReportContents& contents) {
    std::vector<NamedContents> files;
    std::ostringstream text;
    writeTextReport(text, contents.snapshot, contents.insights);
    files.push_back({"report.txt", text.str()});
    files.push_back({"report.json", jsonLine(snapshotJson(contents.snapshot, contents.insights)) + "\n"});
    for (const HeadlineMetric& metric : kHeadlineMetrics) {
        // The export call below takes this string by pointer with a count of one, so it needs a
        // named object.
        const std::string key = metric.key;
        const HistoryCsvTable table =
            historyExportTable(contents.history, {&key, 1}, metric.tops, contents.fromTicks, contents.toTicks);
        // A metric this machine never measured has no file rather than an empty one.
        if (!table.rows.empty()) files.push_back({key + ".csv", historyCsv(table)});
    }
    files.push_back({"insights.md", insightsMarkdown(contents.insights)});
    return files;
}

}  // namespace

ReportOutcome writeReportFolder(const std::string& folder, const ReportContents& contents) {
    ReportOutcome outcome;
    for (const NamedContents& file : reportFiles(contents)) {
        const NewFile written = writeNewFile(folder, file.name, file.contents);
        if (!written.written()) {
            // Earlier files are neither removed nor unlisted: if the third write fails, `written`
            // holds two paths beside the error.
            outcome.error = written.error;
            return outcome;
        }
        outcome.written.push_back(written.path);
    }
    return outcome;
}

}  // namespace vtl::cli
