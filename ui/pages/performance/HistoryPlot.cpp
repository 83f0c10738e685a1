/*
 * Turns the view's state and the stored points into positions, boxes and text, without drawing or
 * keeping anything itself. The window is settled first; its start, the span and the scale's top
 * then fill a HistoryPlotMapping, whose at places points and whose timeAt leads from the pointer
 * back to a time. That time selects a point through nearestPoint, and the text of the processes
 * behind it sets the size of hoverBox, to which processLineInBox cuts the text again. Window
 * bounds are in ticks and point times in milliseconds.
 */
#include "ui/pages/performance/HistoryPlot.h"

#include <algorithm>
#include <cmath>

#include "ui/pages/performance/PerfViews.h"
#include "ui/text/Formatters.h"
#include "ui/text/TextCut.h"

namespace vtl {

namespace {

constexpr std::int64_t kTicksPerMs = 10'000;

constexpr float kValueBoxWidth = 170;
constexpr float kLineHeight = 18;
// The small format's advance: 12 DIP at 0.6 em in Liberation Mono, the
// widest of the faces it is drawn in, so the line fits wherever it is drawn.
constexpr float kSmallAdvance = 7.2f;
constexpr float kTextInset = 4;

// The limit is 9.95 and not 10 because one decimal would round anything from there up to "10.0":
// 9.94 reads "9.9 %" and 9.96 reads "10 %".
std::u16string cpuShare(double percent) {
    // Whole percents read at a glance; below ten a tenth still tells apart.
    return percent < 9.95 ? formatBounded<32>("%.1f %%", percent) : formatBounded<32>("%.0f %%", percent);
}

}  // namespace

HistoryWindow historyWindow(const HistoryViewState& state, std::int64_t nowTicks) {
    const std::int64_t spanTicks = state.historySpanMs * kTicksPerMs;
    const std::int64_t to =
        state.historyLive ? nowTicks : state.historyCentre + state.historySpanMs / 2 * kTicksPerMs;
    // The start is taken from the end by the full span, so the window keeps its exact length even
    // if halving an odd span rounded down.
    return {to - spanTicks, to};
}

int historyMaxPoints(float plotWidth) {
    // A width of 800 asks for 400 points, 15 gives 7 and is raised to 10, and 2000 is held at 600.
    return std::clamp(static_cast<int>(plotWidth * 0.5f), 10, 600);
}

double historyScaleTop(PerfView view, double largestValue) {
    if (!perfViewIsByteRate(view) && view != PerfView::Thermals) return 100;
    return largestValue > 0 ? largestValue * 1.15 : 1;
}

PointF HistoryPlotMapping::at(const HistoryPoint& point) const {
    double fraction = std::clamp(point.value / top, 0.0, 1.0);
    // clamp lets NaN through because its comparisons are all false; only NaN differs from itself.
    if (!(fraction == fraction)) fraction = 0;  // NaN value
    // The share is not clamped, so a point outside the window lands beside the plot and relies on
    // the caller's clip.
    const double share = static_cast<double>(point.timeMs - fromMs) / static_cast<double>(spanMs);
    const double x = plot.left + share * plot.width();
    const double y = plot.bottom - fraction * plot.height();
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The inverse of at along the time axis; the plot's width must be above 0. With left 100, width
// 400 and a span of 600,000 ms, x = 200 lies 150,000 ms after the start.
std::int64_t HistoryPlotMapping::timeAt(float x) const {
    return fromMs + static_cast<std::int64_t>((x - plot.left) / plot.width() * static_cast<double>(spanMs));
}

std::optional<HoveredPoint> nearestPoint(const std::vector<PlottedSeries>& series, std::int64_t timeMs,
                                         std::int64_t windowToMs) {
    std::optional<HoveredPoint> nearest;
    std::int64_t best = 0;
    for (const PlottedSeries& one : series) {
        for (std::size_t i = 0; i < one.points.size(); ++i) {
            const HistoryPoint& point = one.points[i];
            const std::int64_t distance = point.timeMs > timeMs ? point.timeMs - timeMs : timeMs - point.timeMs;
            if (nearest && distance >= best) continue;
            // One past the window's end, because toMs drops any part of a millisecond and the last
            // point should cover that too.
            const std::int64_t until = i + 1 < one.points.size() ? one.points[i + 1].timeMs : windowToMs + 1;
            nearest = HoveredPoint{point, until};
            best = distance;
        }
    }
    return nearest;
}

std::u16string hoverText(PerfView view, const HistoryPoint& point) {
    const std::string clock = toUtf8(FormatClock(point.timeMs, true));
    if (perfViewIsByteRate(view)) return formatBounded<96>("%s  %.2f MiB/s", clock.c_str(), point.value / 1048576);
    if (view == PerfView::Thermals) return formatBounded<96>("%s  %.1f C", clock.c_str(), point.value);
    return formatBounded<96>("%s  %.1f %%", clock.c_str(), point.value);
}

bool historyNamesProcesses(PerfView view) { return view == PerfView::Cpu || view == PerfView::Memory; }

std::u16string processTopsText(PerfView view, const ProcessTops& tops) {
    if (!historyNamesProcesses(view)) return {};
    std::u16string line;
    for (const ProcessTop& top : view == PerfView::Cpu ? tops.cpu : tops.memory) {
        if (!line.empty()) line += u", ";
        line += top.name.empty() ? u"<unknown>" : shownUtf16(top.name);
        line += u' ';
        line += view == PerfView::Cpu ? cpuShare(top.value) : FormatBytes(static_cast<std::uint64_t>(top.value));
    }
    return line;
}

RectF hoverBox(const RectF& plot, float pointerX, float pointerY, const std::u16string& processLine) {
    float width = kValueBoxWidth;
    float height = 22;
    if (!processLine.empty()) {
        // Forty characters need 40 * 7.2 + 8 = 296. The next line then lets the plot's width win,
        // even below 170.
        width = std::max(width, static_cast<float>(processLine.size()) * kSmallAdvance + 2 * kTextInset);
        width = std::max(std::min(width, plot.width()), 0.0f);
        height += kLineHeight;
    }
    // The left edge is applied last, so it wins when the box is wider than the plot. In a plot
    // from 100 to 500, a pointer at 450 puts a box of 170 at 330.
    const float left = std::max(std::min(pointerX + 8, plot.right - width), plot.left);
    // Its bottom edge 4 above the pointer, so the pointer covers none of it.
    const float top = std::max(std::min(pointerY - 4 - height, plot.bottom - height), plot.top);
    return {left, top, left + width, top + height};
}

std::u16string processLineInBox(const std::u16string& processLine, const RectF& box) {
    const float room = std::max(box.width() - 2 * kTextInset, 0.0f);
    // The tolerance keeps a box made for n characters from holding n - 1.
    return cutUtf16(processLine, static_cast<std::size_t>(std::floor(room / kSmallAdvance + 0.01f)));
}

}  // namespace vtl
