/*
 * Renders insights as Markdown text: insightMarkdown writes one section, and insightsMarkdown puts
 * a title above the sections with a blank line between them.
 */
#include "analysis/InsightMarkdown.h"

#include "core/ShownText.h"
#include "core/UtcTimestamp.h"

namespace vtl {

std::string insightMarkdown(const Insight& insight) {
    std::string out = "## [" + std::string(severityName(insight.severity)) + "] " + shownText(insight.title) + "\n\n";
    out += shownText(insight.summary) + "\n\n";
    for (const std::string& line : insight.evidence) out += "- " + shownText(line) + "\n";
    if (!insight.evidence.empty()) out += "\n";
    if (insight.confidence < 1) {
        // The cast drops the fraction, so 0.755 is written as 75%.
        out += "Correlation (confidence " + std::to_string(static_cast<int>(insight.confidence * 100)) + "%)\n\n";
    }
    if (!insight.suggestion.empty()) out += "[suggested] " + shownText(insight.suggestion) + "\n\n";
    // Stored milliseconds become seconds here. The two spaces before the newline are a Markdown
    // line break, without which both times would run together in one paragraph.
    out += "First seen: " + utcTimestamp(insight.firstSeen / 1000) + "  \nLast seen: " +
           utcTimestamp(insight.lastSeen / 1000) + "\n";
    return out;
}

std::string insightsMarkdown(const std::vector<Insight>& insights) {
    std::string out = "# Vantrel insights\n\n";
    if (insights.empty()) return out + "No active insights - the system looks calm.\n";
    for (std::size_t i = 0; i < insights.size(); ++i) {
        if (i > 0) out += "\n";
        out += insightMarkdown(insights[i]);
    }
    return out;
}

}  // namespace vtl
