/*
 * Builds the findings that the rules return and reads the rule's name back out of an id.
 * makeInsight fills the common fields and takes the starting series from the category, leaving
 * evidence, suggestion and both times to be set later.
 */
#include "analysis/Insight.h"

#include <utility>

namespace vtl {

const char* severityName(InsightSeverity severity) {
    switch (severity) {
        case InsightSeverity::Info: return "Info";
        case InsightSeverity::Warning: return "Warning";
        case InsightSeverity::Critical: return "Critical";
    }
    return "?";
}

namespace {

std::vector<std::string> seriesOf(const std::string& category) {
    if (category == "cpu" || category == "process") return {"cpu.total"};
    if (category == "memory") return {"mem.pressure"};
    if (category == "disk") return {"disk.read", "disk.write"};
    if (category == "network") return {"net.rx", "net.tx"};
    if (category == "thermal") return {"thermal.max"};
    if (category == "power") return {"power.battery"};
    return {};
}

}  // namespace

Insight makeInsight(std::string id, std::string category, InsightSeverity severity, double confidence,
                    std::string title, std::string summary) {
    Insight insight;
    insight.id = std::move(id);
    insight.category = std::move(category);
    insight.severity = severity;
    insight.confidence = confidence;
    insight.title = std::move(title);
    insight.summary = std::move(summary);
    // Reads the member because the category parameter has already been moved from; an unlisted
    // category gives an empty list.
    insight.series = seriesOf(insight.category);
    return insight;
}

// Without a colon, find gives npos and substr keeps the whole id. The view points into the
// caller's text.
std::string_view insightRule(std::string_view id) { return id.substr(0, id.find(':')); }

}  // namespace vtl
