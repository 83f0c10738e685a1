#pragma once

#include <string_view>
#include <vector>

#include "ui/draw/DrawSurface.h"
#include "ui/pages/ScrolledList.h"
#include "ui/text/Formatters.h"

namespace vtl {

// In place of an empty table, one dim line at the top of `list`: why the
// list could not be read ("Processes: Permission denied"), or, for a list
// that was read, `whenEmpty` (nothing when that is null). An empty vector is
// never shown as a machine with nothing in it.
template <typename Record>
void DrawEmptyList(IDrawSurface& surface, const RectF& list, const std::vector<Record>& records, MetricStatus status,
                   std::string_view label, const char* whenEmpty) {
    if (!records.empty()) return;
    const RectF row{list.left, list.top, list.right, list.top + listRowHeight};
    if (status != MetricStatus::Available) {
        surface.drawText(FormatStatusLine(label, status), row, TextStyle::Body, PaletteSlot::TextDim);
    } else if (whenEmpty != nullptr) {
        surface.drawText(toUtf16(whenEmpty), row, TextStyle::Body, PaletteSlot::TextDim);
    }
}

}  // namespace vtl
