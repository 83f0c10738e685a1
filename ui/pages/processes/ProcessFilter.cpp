#include "ui/pages/processes/ProcessFilter.h"

#include <cstddef>

namespace vtl {

std::vector<ProcessRow> matchingProcessRows(const std::vector<ProcessInfo>& processes, ProcessMatcher& matcher) {
    std::vector<ProcessRow> rows;
    rows.reserve(matcher.empty() ? processes.size() : 0);
    for (const ProcessInfo& process : processes) {
        if (matcher.matches(process)) rows.push_back({&process, 0});
    }
    return rows;
}

std::vector<ProcessRow> matchingTreeRows(const std::vector<ProcessRow>& rows, ProcessMatcher& matcher) {
    // In pre-order a row's descendants are the rows after it up to the next
    // row no deeper than it. Walking backwards, `keptBelow[d]` says whether a
    // row at depth d was kept since the last row above depth d, which for a
    // row at depth d - 1 means: among its children's subtrees.
    std::vector<bool> kept(rows.size(), false);
    std::vector<bool> matched(rows.size(), false);
    std::vector<bool> keptBelow;
    for (std::size_t i = rows.size(); i-- > 0;) {
        const auto depth = static_cast<std::size_t>(rows[i].depth);
        if (keptBelow.size() < depth + 2) keptBelow.resize(depth + 2, false);
        matched[i] = rows[i].process != nullptr && matcher.matches(*rows[i].process);
        kept[i] = matched[i] || keptBelow[depth + 1];
        keptBelow[depth + 1] = false;
        if (kept[i]) keptBelow[depth] = true;
    }
    std::vector<ProcessRow> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (kept[i]) shown.push_back({rows[i].process, rows[i].depth, !matched[i]});
    }
    return shown;
}

}  // namespace vtl
