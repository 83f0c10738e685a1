#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/draw/DrawSurface.h"

// The header row of a table whose columns sort it: each column takes a share
// of the table's width, and its label gains " ^" or " v" while the rows are
// sorted by it.

namespace vtl {

struct TableColumn {
    const char16_t* header;
    // The label on the column the table is sorted by.
    const char16_t* ascending;
    const char16_t* descending;
    float share;  // of the table's width
    PaletteSlot slot;
};

inline constexpr float tableHeaderHeight = 20;

// Column k's left edge; k = the column count gives the last column's right edge.
template <std::size_t N>
float columnEdge(const std::array<TableColumn, N>& columns, const RectF& table, std::size_t k) {
    float share = 0;
    for (std::size_t i = 0; i < k; ++i) share += columns[i].share;
    return table.left + share * table.width();
}

// Draws the header cells along the table's top and records where each is
// for the click that sorts; `sortColumn` -1 marks none.
template <std::size_t N>
void DrawColumnHeaders(IDrawSurface& surface, const std::array<TableColumn, N>& columns, const RectF& table,
                       int sortColumn, bool ascending, std::array<RectF, N>& cells) {
    for (std::size_t k = 0; k < N; ++k) {
        const RectF header{columnEdge(columns, table, k), table.top, columnEdge(columns, table, k + 1),
                           table.top + tableHeaderHeight};
        surface.fillRect(header, PaletteSlot::Panel);
        surface.outlineRect(header, PaletteSlot::Border, 1.0f);
        const TableColumn& column = columns[k];
        const std::u16string_view label = static_cast<int>(k) != sortColumn ? column.header
                                          : ascending                      ? column.ascending
                                                                           : column.descending;
        surface.drawText(label, {header.left + 6, header.top + 2, header.right, header.bottom}, TextStyle::Small,
                         PaletteSlot::Text);
        cells[k] = header;
    }
}

}  // namespace vtl
