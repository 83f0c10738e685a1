#pragma once

#include <cstdint>
#include <vector>

#include "analysis/Insight.h"
#include "core/SystemSnapshot.h"

// What the tests of the metrics endpoint render: a snapshot published at
// 10 s and scraped at 12.5 s on the monotonic clock.

namespace vtl::test {

inline constexpr std::int64_t kPublishedAtNs = 10'000'000'000;
inline constexpr std::int64_t kScrapedAtNs = 12'500'000'000;

// Every figure measured and every list read: two processors, an adapter, a
// disk with two volumes, two interfaces, a sensor, three services (two of
// them measured) and the control-group limits with the groups' use.
SystemSnapshot fullSnapshot();

// A critical CPU insight and a memory warning.
std::vector<Insight> twoInsights();

}  // namespace vtl::test
