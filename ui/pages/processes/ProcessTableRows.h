#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SystemSnapshot.h"
#include "ui/pages/processes/ProcessCells.h"
#include "ui/pages/processes/ProcessRow.h"
#include "ui/pages/processes/ProcessSocketCounts.h"

namespace vtl {

// What the Processes table's rows are made from besides the snapshot.
struct ProcessTableView {
    bool treeView = false;
    int sortColumn = 0;
    bool sortAscending = false;
    std::u16string_view filterText;
};

// The Processes table's rows, sorted or as the tree and filtered, and the
// texts of the rows drawn so far, kept from frame to frame: the window
// draws the same snapshot many times between two display ticks (a hover, a
// scroll), and those frames neither sort nor format again. The rows point
// into the snapshot they were made from.
//
// They are kept per snapshot object and publication number, since a
// published snapshot never changes and each publication is numbered anew.
// A snapshot that was never published (number 0) may still change, so its
// rows are made again every frame. UI thread only.
class ProcessTableRows {
public:
    // Makes the rows again when the snapshot or the view differs from the
    // last call's; otherwise keeps them.
    void update(const SystemSnapshot& snapshot, const ProcessTableView& view);

    const std::vector<ProcessRow>& rows() const { return rows_; }
    // Rows that match the filter (all of them without one).
    std::size_t matchCount() const { return matchCount_; }
    // Row `index`'s texts, formatted when it is first drawn.
    const ProcessCellTexts& cellTexts(std::size_t index);
    // How many times the rows were made, for tests that check they were not
    // made again.
    int builds() const { return builds_; }

private:
    // What the kept rows were made from.
    struct Source {
        const SystemSnapshot* snapshot = nullptr;
        std::uint64_t sequence = 0;
        const ProcessInfo* records = nullptr;
        std::size_t recordCount = 0;
        bool treeView = false;
        int sortColumn = 0;
        bool sortAscending = false;
        std::u16string filterText;
    };

    bool madeFrom(const SystemSnapshot& snapshot, const ProcessTableView& view) const;
    void build(const SystemSnapshot& snapshot, const ProcessTableView& view);

    Source source_;
    std::vector<ProcessRow> rows_;
    std::size_t matchCount_ = 0;
    ProcessSocketCounts sockets_;
    std::vector<std::optional<ProcessCellTexts>> texts_;
    int builds_ = 0;
};

}  // namespace vtl
