/*
 * Keeps the process table's rows between frames and makes them again when the snapshot or the view
 * has changed. An update compares its input with the source noted last time, and a difference
 * leads to a build: filter then sort for the list, tree then filter for the tree. Cell texts are
 * formatted later, row by row, from those rows and the socket counts of the same build, so an
 * update has to come before the reads.
 */
#include "ui/pages/processes/ProcessTableRows.h"

#include <algorithm>

#include "ui/pages/processes/ProcessFilter.h"
#include "ui/pages/processes/ProcessMatcher.h"
#include "ui/pages/processes/ProcessSort.h"
#include "ui/pages/processes/ProcessTree.h"

namespace vtl {

bool ProcessTableRows::madeFrom(const SystemSnapshot& snapshot, const ProcessTableView& view) const {
    const Source& made = source_;
    const bool sameSnapshot = snapshot.sequence != 0 && made.snapshot == &snapshot &&
                              made.sequence == snapshot.sequence && made.records == snapshot.processes.data() &&
                              made.recordCount == snapshot.processes.size();
    // The tree ignores the sort order: a header click there changes nothing.
    const bool sameOrder =
        view.treeView || (made.sortColumn == view.sortColumn && made.sortAscending == view.sortAscending);
    return sameSnapshot && made.treeView == view.treeView && sameOrder && made.filterText == view.filterText;
}

void ProcessTableRows::update(const SystemSnapshot& snapshot, const ProcessTableView& view) {
    if (madeFrom(snapshot, view)) return;
    source_.snapshot = &snapshot;
    source_.sequence = snapshot.sequence;
    source_.records = snapshot.processes.data();
    source_.recordCount = snapshot.processes.size();
    source_.treeView = view.treeView;
    source_.sortColumn = view.sortColumn;
    source_.sortAscending = view.sortAscending;
    // Copied, since the view holds a string_view whose characters may change before the next
    // comparison.
    source_.filterText.assign(view.filterText);
    build(snapshot, view);
}

// Only the rows the filter lets through (in the tree with the ancestors that
// lead to them), and how many of them match.
void ProcessTableRows::build(const SystemSnapshot& snapshot, const ProcessTableView& view) {
    ++builds_;
    ProcessMatcher matcher(view.filterText);
    // Made before the sort, which is handed these counts, and kept for the cell texts.
    sockets_ = ProcessSocketCounts(snapshot);
    if (!view.treeView) {
        rows_ = matchingProcessRows(snapshot.processes, matcher);
        sortProcessRows(rows_, view.sortColumn, view.sortAscending, sockets_);
        matchCount_ = rows_.size();
    } else {
        rows_ = flattenProcessTree(BuildProcessTree(snapshot.processes), snapshot.processes);
        if (!matcher.empty()) rows_ = matchingTreeRows(rows_, matcher);
        matchCount_ = static_cast<std::size_t>(
            std::count_if(rows_.begin(), rows_.end(), [](const ProcessRow& row) { return !row.dimmed; }));
    }
    // Texts belong to row positions, so new rows must drop them all; a slot stays empty until its
    // row is asked for.
    texts_.assign(rows_.size(), std::nullopt);
}

const ProcessCellTexts& ProcessTableRows::cellTexts(std::size_t index) {
    std::optional<ProcessCellTexts>& texts = texts_[index];
    if (!texts) {
        // The index must be below rows().size() and the row must have a record; a tree row may
        // lack one, so callers skip those first.
        const ProcessInfo& process = *rows_[index].process;
        texts = processCellTexts(process, rows_[index].depth, sockets_.countOf(process.pid),
                                 sockets_.tcpRatesOf(process.pid));
    }
    return *texts;
}

}  // namespace vtl
