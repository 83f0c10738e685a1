#pragma once

#include <cstdint>
#include <vector>

#include "analysis/Insight.h"

// A Critical finding on demand, for the end-to-end tests of alerts: no real
// rule can be made to fire at will on a test machine. It is asked for
// through the environment, VANTREL_TEST_INSIGHT=held (every evaluation) or
// =flapping (every other one), and is otherwise never present.

namespace vtl {

enum class ForcedInsight : std::uint8_t { None, Held, Flapping };

ForcedInsight forcedInsightFromEnvironment();

// The active set of evaluation number `evaluation` (from 0) with the forced
// finding added when the mode has it active then.
std::vector<Insight> withForcedInsight(std::vector<Insight> active, ForcedInsight mode, std::uint64_t evaluation);

}  // namespace vtl
