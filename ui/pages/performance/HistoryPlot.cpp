#include "ui/pages/performance/HistoryPlot.h"

#include <algorithm>

#include "ui/pages/performance/PerfViews.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

constexpr std::int64_t kTicksPerMs = 10'000;

}  // namespace

HistoryWindow historyWindow(const HistoryViewState& state, std::int64_t nowTicks) {
    const std::int64_t spanTicks = state.historySpanMs * kTicksPerMs;
    const std::int64_t to =
        state.historyLive ? nowTicks : state.historyCentre + state.historySpanMs / 2 * kTicksPerMs;
    return {to - spanTicks, to};
}

int historyMaxPoints(float plotWidth) {
    return std::clamp(static_cast<int>(plotWidth * 0.5f), 10, 600);
}

double historyScaleTop(PerfView view, double largestValue) {
    if (!perfViewIsByteRate(view) && view != PerfView::Thermals) return 100;
    return largestValue > 0 ? largestValue * 1.15 : 1;
}

PointF HistoryPlotMapping::at(const HistoryPoint& point) const {
    double fraction = std::clamp(point.value / top, 0.0, 1.0);
    if (!(fraction == fraction)) fraction = 0;  // NaN value
    const double share = static_cast<double>(point.timeMs - fromMs) / static_cast<double>(spanMs);
    const double x = plot.left + share * plot.width();
    const double y = plot.bottom - fraction * plot.height();
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::int64_t HistoryPlotMapping::timeAt(float x) const {
    return fromMs + static_cast<std::int64_t>((x - plot.left) / plot.width() * static_cast<double>(spanMs));
}

const HistoryPoint* nearestPoint(const std::vector<PlottedSeries>& series, std::int64_t timeMs) {
    const HistoryPoint* nearest = nullptr;
    std::int64_t best = 0;
    for (const PlottedSeries& one : series) {
        for (const HistoryPoint& point : one.points) {
            const std::int64_t distance = point.timeMs > timeMs ? point.timeMs - timeMs : timeMs - point.timeMs;
            if (nearest == nullptr || distance < best) {
                nearest = &point;
                best = distance;
            }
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

RectF hoverBox(const RectF& plot, float pointerX, float pointerY) {
    const float left = std::max(std::min(pointerX + 8, plot.right - 170), plot.left);
    const float top = std::max(std::min(pointerY - 26, plot.bottom - 22), plot.top);
    return {left, top, left + 170, top + 22};
}

}  // namespace vtl
