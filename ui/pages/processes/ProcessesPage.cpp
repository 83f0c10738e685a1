#include "ui/pages/processes/ProcessesPage.h"

#include <algorithm>
#include <array>

#include "ui/pages/EmptyList.h"
#include "ui/pages/RowRegions.h"
#include "ui/pages/ScrolledList.h"
#include "ui/pages/processes/ProcessFilter.h"
#include "ui/pages/processes/ProcessFilterField.h"
#include "ui/pages/processes/ProcessSort.h"
#include "ui/pages/processes/ProcessTree.h"
#include "ui/text/FormatBounded.h"
#include "ui/text/TextCut.h"

namespace vtl {

namespace {

struct Column {
    const char16_t* header;
    float share;  // of the table's width
};

constexpr std::array<Column, 6> columns = {{
    {u"Name", 0.30f},
    {u"PID", 0.08f},
    {u"CPU %", 0.10f},
    {u"Memory", 0.14f},
    {u"Disk R+W", 0.22f},
    {u"Threads", 0.12f},
}};

constexpr int deepestIndent = 8;
constexpr std::size_t longestName = 95;

// Column k's left edge; k = 6 gives the last column's right edge.
float columnEdge(const RectF& table, std::size_t k) {
    float share = 0;
    for (std::size_t i = 0; i < k; ++i) share += columns[i].share;
    return table.left + share * table.width();
}

std::u16string nameCell(const ProcessInfo& process, int depth) {
    std::u16string text(2 * static_cast<std::size_t>(std::min(depth, deepestIndent)), u' ');
    const std::u16string name = cutUtf16(shownUtf16(process.name, longestName), longestName);
    text += name.empty() ? u"<unknown>" : name;
    return text;
}

struct Cell {
    std::u16string text;
    PaletteSlot slot;
};

// Cells 1 to 5 of a row: PID, CPU, memory, disk, threads.
std::array<Cell, 5> numberCells(const ProcessInfo& process) {
    const auto kib = [](std::uint64_t bytes) { return formatBounded<32>("%.0f", static_cast<double>(bytes) / 1024.0); };
    const auto mib = [](std::uint64_t bytes) {
        return formatBounded<48>("%.1f MiB", static_cast<double>(bytes) / 1048576.0);
    };
    return {{
        {formatBounded<16>("%u", process.pid), PaletteSlot::TextDim},
        {process.cpuPercent.available() ? formatBounded<32>("%5.1f", process.cpuPercent.value) : u"  -- ",
         PaletteSlot::Text},
        {FormatMeasured(process.workingSetBytes, mib), PaletteSlot::Text},
        // Either half of the traffic can be refused alone; it reads "--", not 0.
        {process.ioReadBytes.available() || process.ioWriteBytes.available()
             ? FormatMeasured(process.ioReadBytes, kib) + u"/" + FormatMeasured(process.ioWriteBytes, kib) + u" KiB"
             : u"--",
         PaletteSlot::TextDim},
        {process.threadCount.available() ? formatBounded<16>("%u", process.threadCount.value) : u"--",
         PaletteSlot::TextDim},
    }};
}

void drawRow(IDrawSurface& surface, const RectF& table, const RectF& row, const ProcessRow& line) {
    const auto slot = [&line](PaletteSlot own) { return line.dimmed ? PaletteSlot::TextDim : own; };
    surface.drawText(nameCell(*line.process, line.depth),
                     {table.left + 6, row.top, columnEdge(table, 1), row.bottom}, TextStyle::Body,
                     slot(PaletteSlot::Text));
    std::array<Cell, 5> cells = numberCells(*line.process);
    for (std::size_t k = 1; k < columns.size(); ++k) {
        const Cell& cell = cells[k - 1];
        surface.drawText(cell.text, {columnEdge(table, k), row.top, columnEdge(table, k + 1), row.bottom},
                         TextStyle::Body, slot(cell.slot));
    }
}

// The rows of the view chosen, only those the filter lets through (in the
// tree with the ancestors that lead to them), and how many of them match.
std::vector<ProcessRow> shownRows(const SystemSnapshot& snapshot, const ProcessTableState& processTable,
                                  std::size_t& matchCount) {
    ProcessMatcher matcher(processTable.filter.text);
    if (!processTable.treeView) {
        std::vector<ProcessRow> rows = matchingProcessRows(snapshot.processes, matcher);
        sortProcessRows(rows, processTable.sortColumn, processTable.sortAscending);
        matchCount = rows.size();
        return rows;
    }
    std::vector<ProcessRow> rows = flattenProcessTree(BuildProcessTree(snapshot.processes), snapshot.processes);
    if (!matcher.empty()) rows = matchingTreeRows(rows, matcher);
    matchCount = static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const ProcessRow& row) { return !row.dimmed; }));
    return rows;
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
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const RectF header{columnEdge(table, k), table.top, columnEdge(table, k + 1), table.top + 20};
        surface.fillRect(header, PaletteSlot::Panel);
        surface.outlineRect(header, PaletteSlot::Border, 1.0f);
        std::u16string label = columns[k].header;
        if (!processTable.treeView && static_cast<int>(k) == processTable.sortColumn) {
            label += processTable.sortAscending ? u" ^" : u" v";
        }
        surface.drawText(label, {header.left + 6, header.top + 2, header.right, header.bottom}, TextStyle::Small,
                         PaletteSlot::Text);
        layout.processColumns[k] = header;
    }

    std::size_t matchCount = 0;
    const std::vector<ProcessRow> rows = shownRows(snapshot, processTable, matchCount);
    if (!processTable.filter.text.empty()) {
        surface.drawText(formatBounded<48>("%zu of %zu", matchCount, snapshot.processes.size()),
                         {field.right + 12, content.top + 12, content.left + 528, content.top + 30}, TextStyle::Body,
                         PaletteSlot::Text);
    }
    const RectF clip{table.left, table.top + 20, table.right, table.bottom};
    surface.pushClip(clip);
    processTable.processRegions.clear();
    forVisibleRows(rows.size(), clip, scroll.scrollOffset, [&](std::size_t j, const RectF& row) {
        const ProcessRow& line = rows[j];
        if (line.process == nullptr) return;
        // Tree rows are for looking only.
        if (!processTable.treeView) {
            if (auto region = visibleRegion(row, clip)) {
                processTable.processRegions.push_back({*region, line.process->pid});
            }
        }
        drawRow(surface, table, row, line);
    });
    DrawEmptyList(surface, clip, snapshot.processes, snapshot.processesStatus, "Processes", nullptr);
    clampScroll(scroll, static_cast<float>(rows.size()) * listRowHeight, clip);
    surface.popClip();
}

}  // namespace vtl
