#include "analysis/HistoryExport.h"
#include "core/ExportName.h"
#include "core/NewFile.h"
#include "ui/frame/Ui.h"
#include "ui/pages/performance/HistoryPlot.h"
#include "ui/pages/performance/PerfViews.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

namespace {

constexpr std::int64_t kTicksPerMs = 10'000;

ExportState failed(std::string sentence) { return {toUtf16(sentence), true, {}}; }

// The processes a chart's read-out names are those its export names.
ExportTops topsOf(PerfView view) {
    if (view == PerfView::Cpu) return ExportTops::Cpu;
    if (view == PerfView::Memory) return ExportTops::Memory;
    return ExportTops::None;
}

// "cpu.total", or "disk.read+disk.write" for a chart of two series.
std::string seriesName(std::span<const std::string> keys) {
    std::string name;
    for (const std::string& key : keys) name += (name.empty() ? "" : "+") + key;
    return name;
}

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DrawList Ui::RecordHistoryChart() {
    DrawList chart(renderer.backend() ? renderer.backend()->width() : 0,
                   renderer.backend() ? renderer.backend()->height() : 0);
    DrawHistoryView(chart, state.layout, state.navigation.perfView, state.historyView, state.pointer, *history,
                    historyReads, liveEndTicks_);
    return chart;
}

void Ui::ExportHistory() {
    const PerfView view = state.navigation.perfView;
    const std::span<const std::string> keys = perfViewSeriesKeys(view);
    const std::string label = perfViewLabel(view);
    if (!shown_ || keys.empty()) {
        state.exported = failed("The " + label + " history has nothing to export yet.");
        return;
    }
    const std::string documents = platform.documentsFolder ? platform.documentsFolder() : std::string{};
    if (documents.empty()) {
        state.exported = failed("No Documents folder was found to save the export in.");
        return;
    }
    const std::string folder = childPath(documents, "Vantrel");
    const std::int64_t nowMs = clocks.wallTicks() / kTicksPerMs;
    const std::string name = seriesName(keys);

    const HistoryWindow window = historyWindow(state.historyView, liveEndTicks_);
    const std::string csv =
        historyCsv(historyExportTable(*history, keys, topsOf(view), window.fromTicks, window.toTicks));
    const NewFile csvFile = writeNewFile(folder, exportFileName(nowMs, name, "csv"), csv);
    if (!csvFile.written()) {
        state.exported = failed(csvFile.error);
        return;
    }
    const DrawList chart = RecordHistoryChart();
    const std::string png = platform.encodePng ? platform.encodePng({chart.calls(), state.layout.historyPanel,
                                                                     renderer.backend()->pixelsPerDip(),
                                                                     renderer.palette()})
                                               : std::string{};
    if (png.empty()) {
        state.exported = {toUtf16("Saved " + fileName(csvFile.path) + " in " + folder +
                                  "; the chart could not be drawn as a picture."),
                          true, csvFile.path};
        return;
    }
    const NewFile pngFile = writeNewFile(folder, exportFileName(nowMs, name, "png"), png);
    if (!pngFile.written()) {
        state.exported = {toUtf16("Saved " + fileName(csvFile.path) + ", but: " + pngFile.error), true, csvFile.path};
        return;
    }
    state.exported = {toUtf16("Saved " + fileName(csvFile.path) + " and " + fileName(pngFile.path) + " in " + folder),
                      false, pngFile.path};
}

void Ui::OpenExportLocation() {
    if (!platform.revealFile || state.exported.revealPath.empty()) return;
    actions.submit(
        [reveal = platform.revealFile, path = state.exported.revealPath, manager = platform.fileManagerName] {
            const bool opened = reveal(path);
            return ActionResult{opened, false, (opened ? "opened in " : "could not open ") + manager};
        },
        [this, saved = state.exported.message](const ActionResult& result) {
            state.exported.message = saved + u"; " + toUtf16(result.message);
        });
}

}  // namespace vtl
