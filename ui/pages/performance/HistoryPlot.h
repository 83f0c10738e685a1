#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/HistorySeries.h"
#include "analysis/ProcessTops.h"
#include "ui/draw/Geometry.h"
#include "ui/draw/Palette.h"
#include "ui/layout/Pages.h"
#include "ui/pages/performance/HistoryView.h"

// The arithmetic of the history chart: which window it shows, how many points
// it asks for, its vertical scale, where a point lands and what hovering
// over the plot reads out. Pure functions of the view's state, the points and
// the processes behind them.

namespace vtl {

struct HistoryWindow {
    std::int64_t fromTicks = 0;  // 100 ns since 1970
    std::int64_t toTicks = 0;
    std::int64_t fromMs() const { return fromTicks / 10'000; }
    std::int64_t toMs() const { return toTicks / 10'000; }
};

// Live: the span ending now. Paused: the span around the remembered centre.
HistoryWindow historyWindow(const HistoryViewState& state, std::int64_t nowTicks);

// Half a point per pixel of plot width, 10 to 600.
int historyMaxPoints(float plotWidth);

// The value drawn at the plot's top edge: 100 for percentages, else 15 %
// above the largest value shown (1 when nothing is above 0).
double historyScaleTop(PerfView view, double largestValue);

// One series of the chart as queried from the store.
struct PlottedSeries {
    PaletteSlot slot = PaletteSlot::Series;
    std::vector<HistoryPoint> points;
};

struct HistoryPlotMapping {
    RectF plot;
    std::int64_t fromMs = 0;
    std::int64_t spanMs = 1;
    double top = 1;

    PointF at(const HistoryPoint& point) const;
    // The whole millisecond under a horizontal position of the plot.
    std::int64_t timeAt(float x) const;
};

// A point under the pointer and the time it stands for: from its own time
// up to the next point of its series, or to the window's end for the last.
struct HoveredPoint {
    HistoryPoint point;
    std::int64_t untilMs = 0;
};

// The point nearest in time to timeMs over all series, the first of equals;
// nothing when there is none.
std::optional<HoveredPoint> nearestPoint(const std::vector<PlottedSeries>& series, std::int64_t timeMs,
                                         std::int64_t windowToMs);

// "HH:MM:SS  12.5 %", "HH:MM:SS  41.0 C" or "HH:MM:SS  1.91 MiB/s".
std::u16string hoverText(PerfView view, const HistoryPoint& point);

// Whether the sub-view's read-out names the processes behind a point: CPU
// and Memory do.
bool historyNamesProcesses(PerfView view);

// The processes that explain a CPU or Memory point, leader first:
// "chrome.exe 43 %, msedge.exe 12 %, svchost.exe 3.5 %" or
// "chrome.exe 1.20 GiB, ...". Empty for the other sub-views and when no
// process used any.
std::u16string processTopsText(PerfView view, const ProcessTops& tops);

// The read-out beside the pointer, kept inside the plot: 170 x 22 for the
// value alone, wider and a line taller when the processes behind it are
// named below (as wide as they need, at most the plot's width).
RectF hoverBox(const RectF& plot, float pointerX, float pointerY, const std::u16string& processLine);

// The processes' line cut to what the box shows.
std::u16string processLineInBox(const std::u16string& processLine, const RectF& box);

}  // namespace vtl
