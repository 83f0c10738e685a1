#include <algorithm>

#include "analysis/HistoryExport.h"
#include "analysis/InsightEngine.h"
#include "analysis/InsightMarkdown.h"
#include "analysis/ProcessListCsv.h"
#include "core/ExportName.h"
#include "core/NewFile.h"
#include "ui/frame/Ui.h"
#include "ui/pages/performance/HistoryPlot.h"
#include "ui/pages/performance/PerfViews.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

namespace {

constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kMinuteMs = 60'000;
// An insight's charts show the build-up before it was raised and half a
// minute after it was last seen: ten minutes for one just raised, the span
// the raw samples answer, so its moment is shown in full detail.
constexpr std::int64_t kInsightLeadMs = 9 * kMinuteMs + kMinuteMs / 2;
constexpr std::int64_t kInsightTailMs = kMinuteMs / 2;
constexpr std::int64_t kShortestInsightChartMs = 10 * kMinuteMs;
constexpr std::int64_t kLongestChartMs = 7 * 24 * 60 * kMinuteMs;

ExportState failed(std::string sentence) { return {toUtf16(sentence), true, {}}; }

// The processes a chart's read-out names are those its export names.
ExportTops topsOf(PerfView view) {
    if (view == PerfView::Cpu) return ExportTops::Cpu;
    if (view == PerfView::Memory) return ExportTops::Memory;
    return ExportTops::None;
}

// "cpu.total", or "disk.read+disk.write" for a chart of two series.
std::string seriesName(PerfView view) {
    std::string name;
    for (const std::string& key : perfViewSeriesKeys(view)) name += (name.empty() ? "" : "+") + key;
    return name;
}

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "name.csv and .png" for two files of one name, so that the line above the
// chart has room left for the folder; both names when they differ (one
// took a number the other did not need).
std::string savedPair(const std::string& csv, const std::string& png) {
    const std::string stem = csv.substr(0, csv.size() - 4);
    return png == stem + ".png" ? csv + " and .png" : csv + " and " + png;
}

// The charts of the series an insight's evidence reads, each once, in the
// order it names them.
std::vector<PerfView> viewsOf(const Insight& insight) {
    std::vector<PerfView> views;
    for (const std::string& series : insight.series) {
        for (int k = 0; k < perfViewCount; ++k) {
            const auto view = static_cast<PerfView>(k);
            const auto keys = perfViewSeriesKeys(view);
            if (std::find(keys.begin(), keys.end(), series) != keys.end() &&
                std::find(views.begin(), views.end(), view) == views.end()) {
                views.push_back(view);
            }
        }
    }
    return views;
}

// A paused chart from before the insight was raised to after it was last seen.
HistoryViewState insightWindow(const Insight& insight) {
    const std::int64_t toMs = insight.lastSeen + kInsightTailMs;
    const std::int64_t spanMs =
        std::clamp(toMs - (insight.firstSeen - kInsightLeadMs), kShortestInsightChartMs, kLongestChartMs);
    HistoryViewState window;
    window.historySpanMs = spanMs;
    window.historyLive = false;
    window.historyCentre = (toMs - spanMs / 2) * kTicksPerMs;
    return window;
}

}  // namespace

DrawList Ui::RecordChart(PerfView view, const HistoryViewState& window, const PointerState& pointer) {
    IRenderBackend* backend = renderer.backend();
    DrawList chart(backend ? backend->width() : 0, backend ? backend->height() : 0);
    const FrameLayout layout = renderer.ComputeLayout(Page::Performance);
    DrawHistoryView(chart, layout, view, window, pointer, *history, historyReads, liveEndTicks_);
    return chart;
}

DrawList Ui::RecordHistoryChart() {
    return RecordChart(state.navigation.perfView, state.historyView, state.pointer);
}

SavedChart Ui::SaveChart(const std::string& folder, const std::string& csvName, const std::string& pngName,
                         PerfView view, const HistoryViewState& window, const PointerState& pointer) {
    const HistoryWindow span = historyWindow(window, liveEndTicks_);
    const std::string csv =
        historyCsv(historyExportTable(*history, perfViewSeriesKeys(view), topsOf(view), span.fromTicks, span.toTicks));
    const NewFile csvFile = writeNewFile(folder, csvName, csv);
    if (!csvFile.written()) return {{}, {}, csvFile.error};
    const DrawList chart = RecordChart(view, window, pointer);
    const std::string png = platform.encodePng
                                ? platform.encodePng({chart.calls(), renderer.ComputeLayout(Page::Performance).historyPanel,
                                                      renderer.backend()->pixelsPerDip(), renderer.palette()})
                                : std::string{};
    if (png.empty()) return {csvFile.path, {}, "The chart could not be drawn as a picture."};
    const NewFile pngFile = writeNewFile(folder, pngName, png);
    return {csvFile.path, pngFile.path, pngFile.error};
}

// The Documents folder's Vantrel folder; empty, with the message set, when
// there is no Documents folder.
std::string Ui::ExportFolder() {
    const std::string documents = platform.documentsFolder ? platform.documentsFolder() : std::string{};
    if (documents.empty()) state.exported = failed("No Documents folder was found to save the export in.");
    return documents.empty() ? std::string{} : childPath(documents, "Vantrel");
}

void Ui::ExportHistory() {
    const PerfView view = state.navigation.perfView;
    if (!shown_ || perfViewSeriesKeys(view).empty()) {
        state.exported = failed("The " + std::string(perfViewLabel(view)) + " history has nothing to export yet.");
        return;
    }
    const std::string folder = ExportFolder();
    if (folder.empty()) return;
    const std::int64_t nowMs = clocks.wallTicks() / kTicksPerMs;
    const std::string name = seriesName(view);
    const SavedChart saved = SaveChart(folder, exportFileName(nowMs, name, "csv"), exportFileName(nowMs, name, "png"),
                                       view, state.historyView, state.pointer);
    if (!saved.error.empty()) {
        // The numbers are a whole file even when the picture failed.
        const std::string said =
            saved.csvPath.empty() ? saved.error : "Saved " + fileName(saved.csvPath) + ", but: " + saved.error;
        state.exported = {toUtf16(said), true, saved.csvPath};
        return;
    }
    state.exported = {toUtf16("Saved " + savedPair(fileName(saved.csvPath), fileName(saved.pngPath)) + " in " + folder),
                      false, saved.pngPath};
}

void Ui::ExportInsight(const std::string& id) {
    const auto found = std::find_if(shownInsights_.begin(), shownInsights_.end(),
                                    [&id](const Insight& insight) { return insight.id == id; });
    if (found == shownInsights_.end()) return;
    const Insight& insight = *found;
    const std::string parent = ExportFolder();
    if (parent.empty()) return;
    const NewFile folder = makeNewFolder(parent, exportFolderName(clocks.wallTicks() / kTicksPerMs, insight.id));
    if (!folder.written()) {
        state.exported = failed(folder.error);
        return;
    }
    const auto processes = insights->processesWhenRaised(insight.id);
    const std::string error = SaveInsight(folder.path, insight, processes.get());
    if (!error.empty()) {
        // A part of an insight would pass for all of it.
        discardNewFolder(folder.path);
        state.exported = failed(error);
        return;
    }
    const std::string said = "Saved the insight in " + folder.path;
    state.exported = {toUtf16(processes ? said : said + "; the processes of its moment were not kept."), false,
                      childPath(folder.path, "insight.md")};
}

std::string Ui::SaveInsight(const std::string& folder, const Insight& insight,
                            const std::vector<ProcessInfo>* processes) {
    const NewFile text = writeNewFile(folder, "insight.md", insightMarkdown(insight));
    if (!text.written()) return text.error;
    for (const PerfView view : viewsOf(insight)) {
        const std::string name = seriesName(view);
        const SavedChart saved =
            SaveChart(folder, name + ".csv", name + ".png", view, insightWindow(insight), PointerState{});
        if (!saved.error.empty()) return saved.error;
    }
    if (!processes) return {};
    return writeNewFile(folder, "processes.csv", processListCsv(*processes)).error;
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
