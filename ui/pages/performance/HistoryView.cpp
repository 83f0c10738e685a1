/*
 * Draws one sub-view's history chart in a single pass from back to front. DrawHistoryView paints
 * the panel and its controls, turns the view state into a time window, and reads each series for
 * that window. The largest sample read then sets the scale of one HistoryPlotMapping, which places
 * the lines, event ticks and hover read-out, so they agree on where a time or value lies. Nothing
 * is kept here between frames; the reads go through the caller's HistoryReads.
 */
#include "ui/pages/performance/HistoryView.h"

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/HistoryStore.h"
#include "ui/draw/Graphics.h"
#include "ui/pages/performance/HistoryReads.h"
#include "ui/pages/performance/HistoryPlot.h"
#include "ui/pages/performance/PerfViews.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

// Store reads take 100 ns ticks while chart points carry milliseconds: 600'000 ms is 6'000'000'000
// ticks.
constexpr std::int64_t kTicksPerMs = 10'000;

// Paired by index with layout.historyRangeButtons, whose size bounds the loop in DrawFrame, so
// this table must have an entry for each button.
constexpr struct {
    const char16_t* label;
    std::int64_t spanMs;
} kRanges[4] = {{u"10m", 600'000}, {u"1h", 3'600'000}, {u"6h", 21'600'000}, {u"24h", 86'400'000}};

// The first series in the sub-view's main colour, the second (write, send)
// in the other.
constexpr PaletteSlot kSeriesSlots[2] = {PaletteSlot::Series, PaletteSlot::SeriesAlt};

// The panel fill has to come first, since it would cover anything already drawn inside the panel.
// The title stops 240 short of the right edge, clear of the controls there.
void DrawFrame(IDrawSurface& surface, const FrameLayout& layout, PerfView view, const HistoryViewState& historyView) {
    const RectF& panel = layout.historyPanel;
    surface.fillRect(panel, PaletteSlot::Panel);
    surface.outlineRect(panel, PaletteSlot::Border, 1.0f);
    surface.drawText(toUtf16(std::string(perfViewLabel(view)) + " HISTORY"),
                     {panel.left + 10, panel.top + 6, panel.right - 240, panel.top + 26}, TextStyle::Body,
                     PaletteSlot::Accent);
    for (std::size_t j = 0; j < layout.historyRangeButtons.size(); ++j) {
        const RectF& button = layout.historyRangeButtons[j];
        // Compared for exact equality, so a span that is not in kRanges leaves all buttons unlit.
        const bool selected = historyView.historySpanMs == kRanges[j].spanMs;
        surface.fillRect(button, selected ? PaletteSlot::Highlight : PaletteSlot::Background);
        surface.outlineRect(button, PaletteSlot::Border, 1.0f);
        DrawLabel(surface, kRanges[j].label, button, 6, TextStyle::Small,
                  selected ? PaletteSlot::Accent : PaletteSlot::Text);
    }
    surface.fillRect(layout.historyExportButton, PaletteSlot::Background);
    surface.outlineRect(layout.historyExportButton, PaletteSlot::Border, 1.0f);
    DrawLabel(surface, u"Export", layout.historyExportButton, 6, TextStyle::Small, PaletteSlot::Text);
    // The mode text is placed from the first range button and moves with it: with that button's
    // left at 500 it spans 432 to 492.
    const float modeRight = layout.historyRangeButtons[0].left;
    surface.drawText(historyView.historyLive ? u"[LIVE]" : u"[paused]",
                     {modeRight - 68, panel.top + 6, modeRight - 8, panel.top + 26}, TextStyle::Small,
                     historyView.historyLive ? PaletteSlot::Good : PaletteSlot::Warning);
}

// Four bands with the value of each line at the left and the window's ends
// below.
void DrawGrid(IDrawSurface& surface, const RectF& panel, const RectF& plot, double top, bool byteRate,
              const HistoryWindow& window) {
    // Five lines bound the four bands, counted from the top down, so the value falls as k rises: a
    // top of 100 labels them 100, 75, 50, 25 and 0.
    for (int k = 0; k <= 4; ++k) {
        const float y = plot.top + static_cast<float>(k) * plot.height() * 0.25f;
        surface.drawLine({plot.left, y}, {plot.right, y}, PaletteSlot::Border, 1.0f);
        const double value = (4 - k) * top * 0.25;
        surface.drawText(byteRate ? FormatRate(static_cast<std::uint64_t>(value)) : formatBounded<24>("%.0f", value),
                         {panel.left + 4, y - 8, plot.left - 4, y + 8}, TextStyle::Small, PaletteSlot::TextDim);
    }
    surface.drawText(FormatClock(window.fromMs(), false),
                     {plot.left, plot.bottom + 2, plot.left + 90, plot.bottom + 20}, TextStyle::Small,
                     PaletteSlot::TextDim);
    surface.drawText(FormatClock(window.toMs(), true), {plot.right - 90, plot.bottom + 2, plot.right, plot.bottom + 20},
                     TextStyle::Small, PaletteSlot::TextDim);
}

void DrawLines(IDrawSurface& surface, const std::vector<PlottedSeries>& series, const HistoryPlotMapping& mapping) {
    std::vector<PointF> points;
    for (const PlottedSeries& one : series) {
        // A line needs two points. A lone sample draws nothing here, though it still counts
        // towards the scale and is passed on to the hover.
        if (one.points.size() < 2) continue;
        // Clearing keeps the capacity, so the second series can reuse the first one's buffer.
        points.clear();
        for (const HistoryPoint& point : one.points) points.push_back(mapping.at(point));
        surface.drawPolyline(points, one.slot, 1.4f);
    }
}

void DrawEventTicks(IDrawSurface& surface, const std::vector<EventLogEntry>& events,
                    const HistoryPlotMapping& mapping) {
    const RectF& plot = mapping.plot;
    for (const EventLogEntry& event : events) {
        // Only x is used; the 0 merely fills the point's value, as an event has none.
        const float x = mapping.at({event.timeMs, 0}).x;
        surface.drawLine({x, plot.top}, {x, plot.top + 8}, PaletteSlot::Warning, 2.0f);
    }
}

// Where the chart's answers come from, and for which window.
struct HistoryAsked {
    // Held by reference: an instance must not outlive the store, reads and window it was built
    // from. DrawHistoryView makes one just for its DrawHover call.
    const HistoryStore& store;
    HistoryReads& reads;
    const HistoryWindow& window;
};

// The processes behind a CPU or Memory point, read for the point under the
// pointer only.
std::u16string ProcessLine(PerfView view, const HistoryAsked& asked, const HoveredPoint& hovered) {
    // Returning before the query spares the other sub-views a read. The empty text tells DrawHover
    // to leave out the second line, as does a query without an answer.
    if (!historyNamesProcesses(view)) return {};
    const std::optional<ProcessTops>& tops =
        asked.reads.queryProcessTops(asked.store, asked.window.fromTicks, asked.window.toTicks,
                                     hovered.point.timeMs * kTicksPerMs, hovered.untilMs * kTicksPerMs);
    return tops ? processTopsText(view, *tops) : std::u16string{};
}

void DrawHover(IDrawSurface& surface, PerfView view, const PointerState& pointer,
               const std::vector<PlottedSeries>& series, const HistoryPlotMapping& mapping,
               const HistoryAsked& asked) {
    const RectF& plot = mapping.plot;
    // A plot squeezed to no width has no time under the pointer.
    if (!pointer.pointerKnown || !plot.contains(pointer.pointerX, pointer.pointerY) || !(plot.width() > 0)) return;
    // Drawn before the lookup, so the pointer's line shows even when no sample is found for it.
    surface.drawLine({pointer.pointerX, plot.top}, {pointer.pointerX, plot.bottom}, PaletteSlot::Accent, 1.0f);
    const std::optional<HoveredPoint> hovered =
        nearestPoint(series, mapping.timeAt(pointer.pointerX), asked.window.toMs());
    if (!hovered) return;
    // Fetched before the box is laid out, because hoverBox takes this text as well as the
    // pointer's position.
    const std::u16string processLine = ProcessLine(view, asked, *hovered);
    const RectF box = hoverBox(plot, pointer.pointerX, pointer.pointerY, processLine);
    surface.fillRect(box, PaletteSlot::Background);
    surface.outlineRect(box, PaletteSlot::Border, 1.0f);
    surface.drawText(hoverText(view, hovered->point), {box.left + 4, box.top + 2, box.left + 170, box.top + 22},
                     TextStyle::Small, PaletteSlot::Text);
    if (processLine.empty()) return;
    surface.drawText(processLineInBox(processLine, box), {box.left + 4, box.top + 20, box.right, box.top + 38},
                     TextStyle::Small, PaletteSlot::Text);
}

}  // namespace

void DrawHistoryView(IDrawSurface& surface, const FrameLayout& layout, PerfView view,
                     const HistoryViewState& historyView, const PointerState& pointer, const HistoryStore& store,
                     HistoryReads& reads, std::int64_t nowTicks) {
    const RectF& plot = layout.historyPlot;
    // Must precede the other drawing, as it fills the whole panel.
    DrawFrame(surface, layout, view, historyView);

    // Worked out once, so the series, events, process names and clock labels all refer to the same
    // stretch of time.
    const HistoryWindow window = historyWindow(historyView, nowTicks);
    const int maxPoints = historyMaxPoints(plot.width());
    std::vector<PlottedSeries> series;
    double largest = 0;
    bool anyPoints = false;
    // There may be at most two keys, one for each entry of kSeriesSlots. With none, the loop is
    // skipped and the chart ends in the "no data" text.
    const auto keys = perfViewSeriesKeys(view);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The reference is good only until the next emplace_back, which may move the elements; it
        // is not used beyond its own iteration.
        PlottedSeries& one = series.emplace_back();
        one.slot = kSeriesSlots[i];
        one.points = reads.query(store, keys[i], window.fromTicks, window.toTicks, maxPoints);
        // Both series share one scale: peaks of 3'000 and 5'000 pass 5'000 to historyScaleTop, and
        // no samples pass 0.
        for (const HistoryPoint& point : one.points) largest = std::max(largest, point.value);
        anyPoints = anyPoints || !one.points.empty();
    }
    const HistoryPlotMapping mapping{plot, window.fromMs(), historyView.historySpanMs,
                                     historyScaleTop(view, largest)};
    // Drawn before the clip is set, since its labels lie to the left of the plot and below it.
    DrawGrid(surface, layout.historyPanel, plot, mapping.top, perfViewIsByteRate(view), window);

    // Keeps lines and the hover box inside the plot. Both branches must reach popClip, so an early
    // return between the two would leave the clip in force.
    surface.pushClip(plot);
    if (anyPoints) {
        DrawLines(surface, series, mapping);
        DrawEventTicks(surface, reads.queryEvents(store, window.fromTicks, window.toTicks), mapping);
        // Comes last so that its box lies over the lines and event ticks.
        DrawHover(surface, view, pointer, series, mapping, HistoryAsked{store, reads, window});
    } else {
        const float middle = (plot.top + plot.bottom) / 2;
        surface.drawText(u"no data recorded yet for this resource",
                         {plot.left + 20, middle - 12, plot.right - 20, middle + 12}, TextStyle::Body,
                         PaletteSlot::TextDim);
    }
    surface.popClip();
}

}  // namespace vtl
