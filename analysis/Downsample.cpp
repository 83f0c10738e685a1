#include "analysis/Downsample.h"

#include <algorithm>
#include <cstdint>

namespace vtl {

std::vector<HistoryPoint> downsampleByGroupMean(std::vector<HistoryPoint> points, int maxPoints) {
    const std::int64_t n = static_cast<std::int64_t>(points.size());
    const std::int64_t groups = std::max(maxPoints, 1);
    if (n <= groups) return points;

    // Group bounds in integers: a floating-point step (n / groups, then
    // multiplied back) can fall just short of n and leave one extra group of
    // a single point at the end, e.g. 123 points into 120.
    std::vector<HistoryPoint> reduced;
    reduced.reserve(static_cast<std::size_t>(groups));
    for (std::int64_t i = 0; i < groups; ++i) {
        const std::int64_t lo = i * n / groups;
        const std::int64_t hi = (i + 1) * n / groups;
        double sum = 0.0;
        for (std::int64_t k = lo; k < hi; ++k) sum += points[static_cast<std::size_t>(k)].value;
        reduced.push_back({points[static_cast<std::size_t>(lo)].timeMs, sum / static_cast<double>(hi - lo)});
    }
    return reduced;
}

}  // namespace vtl
