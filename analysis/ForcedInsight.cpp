/*
 * Reads a test mode from the environment and, in the evaluations where that mode is active, puts a
 * made-up Critical finding at the front of the active set.
 */
#include "analysis/ForcedInsight.h"

#include <cstdlib>
#include <string_view>

namespace vtl {

ForcedInsight forcedInsightFromEnvironment() {
    const char* value = std::getenv("VANTREL_TEST_INSIGHT");
    // getenv returns null for an unset variable, and a string_view must not be built from null.
    const std::string_view mode = value ? value : "";
    if (mode == "held") return ForcedInsight::Held;
    if (mode == "flapping") return ForcedInsight::Flapping;
    return ForcedInsight::None;
}

std::vector<Insight> withForcedInsight(std::vector<Insight> active, ForcedInsight mode, std::uint64_t evaluation) {
    // Flapping is present for even numbers: in 0, out 1, in 2, so it never holds for two
    // consecutive evaluations.
    const bool present = mode == ForcedInsight::Held || (mode == ForcedInsight::Flapping && evaluation % 2 == 0);
    if (!present) return active;
    Insight forced = makeInsight("test.forced", "cpu", InsightSeverity::Critical, 1.0, "Forced test finding",
                                 "A finding the test asked for is active");
    forced.evidence.push_back("forced through VANTREL_TEST_INSIGHT");
    active.insert(active.begin(), std::move(forced));
    return active;
}

}  // namespace vtl
