/*
 * Turns a list row into two lines of tab-separated text, column names first.
 */
#include "ui/pages/RowCopy.h"

namespace vtl {

namespace {

// Tabs go only between texts, so "Name" and "PID" give "Name\tPID\n"; no texts give a bare line
// break.
template <typename Texts>
void appendLine(std::u16string& out, const Texts& texts) {
    bool first = true;
    for (const auto& text : texts) {
        if (!first) out += u'\t';
        out += text;
        first = false;
    }
    out += u'\n';
}

}  // namespace

std::u16string tabSeparatedRow(const std::vector<std::u16string_view>& header,
                               const std::vector<std::u16string>& shownCells) {
    std::u16string out;
    appendLine(out, header);
    appendLine(out, shownCells);
    return out;
}

}  // namespace vtl
