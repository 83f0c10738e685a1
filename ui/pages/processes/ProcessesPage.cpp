/*
 * Draws the process table and turns its selected row into text for copying. A frame draws the
 * toggle, filter field and headers first, then brings the kept rows up to date, and then draws the
 * rows in view through a clip below the headers. Column edges come from one table of width shares,
 * so headers, cells and the highlight line up. The rectangles that clicks are matched against go
 * into the layout and the table state as they are drawn. The copy reads the rows the last update
 * left, without making them again.
 */
#include "ui/pages/processes/ProcessesPage.h"

#include <array>
#include <string_view>

#include "ui/pages/EmptyList.h"
#include "ui/pages/RowCopy.h"
#include "ui/pages/RowRegions.h"
#include "ui/pages/ScrolledList.h"
#include "ui/pages/processes/ProcessFilterField.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

namespace {

struct Column {
    const char16_t* header;
    // The label on the column the list is sorted by.
    const char16_t* ascending;
    const char16_t* descending;
    // Share of the table's width on a table of each width class (narrow,
    // wide, widest); 0 where the column is not shown.
    std::array<float, 3> shares;
    PaletteSlot slot;
};

// The position in this array is the column's number throughout: the sort column, the cell's index
// in a row's texts and the header's index in the layout. A column moved here must move in those
// too. The shares of a width class must not add up to more than 1, or the last column runs past
// the table; they now give 0.96, 1 and 1.
constexpr std::array<Column, 8> columns = {{
    {u"Name", u"Name ^", u"Name v", {0.30f, 0.30f, 0.26f}, PaletteSlot::Text},
    {u"PID", u"PID ^", u"PID v", {0.08f, 0.08f, 0.07f}, PaletteSlot::TextDim},
    {u"CPU %", u"CPU % ^", u"CPU % v", {0.10f, 0.10f, 0.08f}, PaletteSlot::Text},
    {u"Memory", u"Memory ^", u"Memory v", {0.14f, 0.14f, 0.12f}, PaletteSlot::Text},
    {u"Disk R+W", u"Disk R+W ^", u"Disk R+W v", {0.22f, 0.18f, 0.16f}, PaletteSlot::TextDim},
    {u"Threads", u"Threads ^", u"Threads v", {0.12f, 0.12f, 0.08f}, PaletteSlot::TextDim},
    {u"Sockets", u"Sockets ^", u"Sockets v", {0.0f, 0.08f, 0.07f}, PaletteSlot::TextDim},
    // TCP payload only, and approximate: the label says so.
    {u"TCP in/out (approx.)", u"TCP in/out (approx.) ^", u"TCP in/out (approx.) v", {0.0f, 0.0f, 0.16f},
     PaletteSlot::TextDim},
}};

// The table widths from which the sockets column, then the TCP column, fit.
constexpr float kWideTableWidth = 1100;
constexpr float kWidestTableWidth = 1400;

// The result indexes Column::shares and is also the number of columns added to the six basic ones.
// The limits belong to the wider class: a table 1399 wide is class 1, one 1400 wide is class 2.
// The table is 20 narrower than the content area, so the content needs 1120 for the sockets
// column.
std::size_t widthClass(const RectF& table) {
    if (table.width() >= kWidestTableWidth) return 2;
    return table.width() >= kWideTableWidth ? 1 : 0;
}

// How many columns fit: six on a narrow table, then the sockets and the TCP column.
std::size_t shownColumns(const RectF& table) { return 6 + widthClass(table); }

// Column k's left edge; k = the number shown gives the last column's right edge.
float columnEdge(const RectF& table, std::size_t k) {
    const std::size_t width = widthClass(table);
    float share = 0;
    // On a table 1000 wide with its left at 10, k = 2 adds 0.30 and 0.08, which puts the PID
    // column's right edge at 10 + 380 = 390.
    for (std::size_t i = 0; i < k; ++i) share += columns[i].shares[width];
    return table.left + share * table.width();
}

// A column's label, with " ^" or " v" when the list is sorted by it.
std::u16string_view headerLabel(const Column& column, bool sorted, bool ascending) {
    if (!sorted) return column.header;
    return ascending ? column.ascending : column.descending;
}

void drawRow(IDrawSurface& surface, const RectF& table, const RectF& row, const ProcessRow& line,
             const ProcessCellTexts& texts) {
    for (std::size_t k = 0; k < shownColumns(table); ++k) {
        // The name keeps off the column's left line.
        const float left = k == 0 ? table.left + 6 : columnEdge(table, k);
        // A dimmed row loses its columns' own colours, so it stands back as a whole.
        surface.drawText(texts[k], {left, row.top, columnEdge(table, k + 1), row.bottom}, TextStyle::Body,
                         line.dimmed ? PaletteSlot::TextDim : columns[k].slot);
    }
}

}  // namespace

void DrawProcessesPage(IDrawSurface& surface, FrameLayout& layout, const SystemSnapshot& snapshot,
                       ProcessTableState& processTable, ScrollState& scroll) {
    const RectF content = layout.content;

    const RectF toggle{content.left + 10, content.top + 10, content.left + 140, content.top + 32};
    surface.fillRect(toggle, PaletteSlot::Panel);
    surface.outlineRect(toggle, PaletteSlot::Border, 1.0f);
    surface.drawText(processTable.treeView ? u"view: TREE" : u"view: LIST",
                     {toggle.left + 8, toggle.top + 2, toggle.right, toggle.bottom}, TextStyle::Body,
                     PaletteSlot::Accent);
    layout.processViewToggle = toggle;
    const RectF field{content.left + 152, content.top + 10, content.left + 392, content.top + 32};
    DrawProcessFilterField(surface, field, processTable.filter);
    layout.processFilterField = field;
    surface.drawText(u"T: list/tree  click a column header to sort",
                     {content.left + 536, content.top + 12, content.right - 10, content.top + 30}, TextStyle::Small,
                     PaletteSlot::TextDim);

    const RectF table{content.left + 10, content.top + 40, content.right - 10, content.bottom - 6};
    // This frame sets only this many entries of processColumns, so a reader must stop at the
    // count.
    layout.processColumnCount = static_cast<int>(shownColumns(table));
    for (std::size_t k = 0; k < shownColumns(table); ++k) {
        const RectF header{columnEdge(table, k), table.top, columnEdge(table, k + 1), table.top + 20};
        surface.fillRect(header, PaletteSlot::Panel);
        surface.outlineRect(header, PaletteSlot::Border, 1.0f);
        // The tree has an order of its own, so no header carries a sort mark there, though the
        // sort column is kept for the way back to the list.
        const bool sorted = !processTable.treeView && static_cast<int>(k) == processTable.sortColumn;
        surface.drawText(headerLabel(columns[k], sorted, processTable.sortAscending),
                         {header.left + 6, header.top + 2, header.right, header.bottom}, TextStyle::Small,
                         PaletteSlot::Text);
        layout.processColumns[k] = header;
    }

    ProcessTableRows& shown = processTable.rows;
    // Must run before the rows, the match count or the cell texts are read: it may replace all
    // three. The reference taken below then holds for the rest of the frame.
    shown.update(snapshot, {processTable.treeView, processTable.sortColumn, processTable.sortAscending,
                            processTable.filter.text});
    const std::vector<ProcessRow>& rows = shown.rows();
    if (!processTable.filter.text.empty()) {
        // Fits between the filter field, which ends at 392 from the content's left, and the hint
        // that starts at 536: the count gets 404 to 528.
        surface.drawText(formatBounded<48>("%zu of %zu", shown.matchCount(), snapshot.processes.size()),
                         {field.right + 12, content.top + 12, content.left + 528, content.top + 30}, TextStyle::Body,
                         PaletteSlot::Text);
    }
    // Starts under the 20 high headers, so a row scrolled halfway out is cut off there instead of
    // covering them.
    const RectF clip{table.left, table.top + 20, table.right, table.bottom};
    surface.pushClip(clip);
    // Emptied each frame, also in tree view, so a click cannot land on a row from an earlier
    // frame.
    processTable.processRegions.clear();
    forVisibleRows(rows.size(), clip, scroll.scrollOffset, [&](std::size_t j, const RectF& row) {
        const ProcessRow& line = rows[j];
        // A tree row may have no record; it keeps its place as a blank line, and everything below
        // needs the record.
        if (line.process == nullptr) return;
        // Tree rows are for looking only.
        if (!processTable.treeView) {
            if (auto region = visibleRegion(row, clip)) {
                processTable.processRegions.push_back({*region, line.process->pid});
            }
        }
        // Filled before the text, which would otherwise be covered. It ends at the last column
        // shown, which on a narrow table is 0.96 of the width. With no selection the empty
        // optional equals no pid.
        if (processTable.selectedPid == line.process->pid) {
            surface.fillRect({row.left, row.top, columnEdge(table, shownColumns(table)), row.bottom},
                             PaletteSlot::Highlight);
        }
        drawRow(surface, table, row, line, shown.cellTexts(j));
    });
    DrawEmptyList(surface, clip, snapshot.processes, snapshot.processesStatus, "Processes", nullptr);
    // The rows above are already drawn, so an offset changed here shows in the next frame.
    clampScroll(scroll, static_cast<float>(rows.size()) * listRowHeight, clip);
    surface.popClip();
}

// The state is not const because a selected row that was scrolled out of view may have no texts
// yet, and cellTexts formats and keeps them. The rows point into the snapshot of the last update,
// which must still be alive. If a pid is listed twice, the first row is the one copied.
std::u16string SelectedProcessRowText(ProcessTableState& processTable) {
    if (!processTable.selectedPid) return {};
    const std::vector<ProcessRow>& rows = processTable.rows.rows();
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j].process == nullptr || rows[j].process->pid != *processTable.selectedPid) continue;
        const ProcessCellTexts& texts = processTable.rows.cellTexts(j);
        // The tree's indentation and the figures' alignment are the view's,
        // not the row's.
        std::vector<std::u16string> cells;
        // Cuts the spaces at both ends: in "   412" the first other character is at 3 and the last
        // at 5, giving 3 characters, "412". A cell of nothing but spaces is still added, as an
        // empty one, so later cells stay under their headers.
        for (const std::u16string& text : texts) {
            const std::size_t first = text.find_first_not_of(u' ');
            cells.push_back(first == std::u16string::npos ? std::u16string()
                                                          : text.substr(first, text.find_last_not_of(u' ') - first + 1));
        }
        std::vector<std::u16string_view> headers;
        // Includes the columns a narrow table leaves out, so what is copied does not depend on the
        // window's width.
        for (const Column& column : columns) headers.push_back(column.header);
        return tabSeparatedRow(headers, cells);
    }
    return {};
}

}  // namespace vtl
