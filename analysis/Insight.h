#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vtl {

enum class InsightSeverity : std::uint8_t {
    Info = 0,
    Warning = 1,
    Critical = 2,
};

// "Info", "Warning", "Critical"; "?" for any other byte.
const char* severityName(InsightSeverity severity);

// One finding of the rules: what was measured, the evidence behind it and
// an optional suggested next step.
struct Insight {
    std::string id;        // unique among the insights of one evaluation
    std::string category;  // "cpu", "memory", "disk", "network", "thermal", "power", "process"
    InsightSeverity severity = InsightSeverity::Info;
    double confidence = 1.0;  // below 1 for a correlation
    std::string title;
    std::string summary;
    std::vector<std::string> evidence;
    std::string suggestion;  // empty for none
    // The history series its evidence reads ("cpu.total"), in the order it
    // names them: the charts an export of the insight holds.
    std::vector<std::string> series;
    // Milliseconds since 1970, kept by the engine; 0 as the rules produce it.
    std::int64_t firstSeen = 0;
    std::int64_t lastSeen = 0;
};

// Its series start as those of its category; a rule whose evidence reads
// another adds it.
Insight makeInsight(std::string id, std::string category, InsightSeverity severity, double confidence,
                    std::string title, std::string summary);

// The rule that made an insight. An id is the rule's own ("disk.busy"), or
// for a rule that reports several things at once the rule's followed by ':'
// and the thing, which may be anybody's text ("process.launch:<pid>:<name>").
std::string_view insightRule(std::string_view id);

}  // namespace vtl
