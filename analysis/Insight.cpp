/*
 * Names severities, fills in new insights and cuts an id back to its rule.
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

Insight makeInsight(std::string id, std::string category, InsightSeverity severity, double confidence,
                    std::string title, std::string summary) {
    Insight insight;
    insight.id = std::move(id);
    insight.category = std::move(category);
    insight.severity = severity;
    insight.confidence = confidence;
    insight.title = std::move(title);
    insight.summary = std::move(summary);
    return insight;
}

// Cuts at the first colon, so "process.launch:12:a:b" gives "process.launch"; without a colon find
// returns npos and the whole id stays. The view points into the caller's text.
std::string_view insightRule(std::string_view id) { return id.substr(0, id.find(':')); }

}  // namespace vtl
