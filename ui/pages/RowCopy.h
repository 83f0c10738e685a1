#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtl {

// One row of a list as Ctrl+C puts it on the clipboard: the column names,
// then the row's texts, tab-separated, each line ending in a line break.
// The texts come in their shown form (escaped as the list shows them), so a
// tab or a line break in somebody's process or service name cannot split a
// column or start another row.
std::u16string tabSeparatedRow(const std::vector<std::u16string_view>& header,
                               const std::vector<std::u16string>& shownCells);

}  // namespace vtl
