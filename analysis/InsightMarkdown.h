#pragma once

#include <string>
#include <vector>

#include "analysis/Insight.h"

namespace vtl {

// One insight as a Markdown section a ticket or a forum post takes as it
// is: the severity and title as a heading, the summary, the evidence as a
// list, the correlation and the suggestion (marked as one), and when it was
// first and last seen (UTC). Texts are shown as the reports show them, so a
// process's name cannot break a line.
std::string insightMarkdown(const Insight& insight);

// "# Vantrel insights" and each insight's section; a line saying there were
// none when the list is empty.
std::string insightsMarkdown(const std::vector<Insight>& insights);

}  // namespace vtl
