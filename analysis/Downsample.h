#pragma once

#include <vector>

#include "analysis/HistorySeries.h"

namespace vtl {

// Reduces a time-ordered list to at most `maxPoints` points (fewer than 1
// counts as 1) by splitting it into that many consecutive groups of nearly
// equal size, group i holding the points from floor(i * n / maxPoints) up to
// the next group's start. Each group becomes one point: the time of its first
// point and the mean of its values. A list that already fits is returned as is.
std::vector<HistoryPoint> downsampleByGroupMean(std::vector<HistoryPoint> points, int maxPoints);

}  // namespace vtl
