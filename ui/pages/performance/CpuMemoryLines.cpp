/*
 * Writes the CPU and memory sub-views from top to bottom through a shared PerfTextCursor. Each
 * function starts with a heading, then shows the main reading with a meter, or a status line when
 * that reading has no value, and then the details that are available. Meters are given explicit
 * rectangles at the cursor's position, so the code moves cursor.y past them itself. The per-core
 * grid places its cells relative to the cursor without moving it.
 */
#include <algorithm>

#include "ui/draw/Graphics.h"
#include "ui/pages/performance/SubViewLines.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

constexpr double kGiB = 1073741824.0;

// Four processors to a row, each cell a label over a thin meter.
void DrawCoreGrid(PerfTextCursor& cursor, const std::vector<CpuCoreMetrics>& cores) {
    // A quarter of the content width less 60, but at least 90: a width of 860 gives cells of 200,
    // and below 420 the minimum applies.
    const float cellWidth = std::max((cursor.content.width() - 60) * 0.25f, 90.0f);
    for (std::size_t i = 0; i < cores.size(); ++i) {
        const CpuCoreMetrics& core = cores[i];
        // The place in the vector decides the cell, while the label shows core.index. The sixth
        // entry (i = 5) lands in column 1 of row 1, one cell width to the right and 34 down.
        const float cx = cursor.x + static_cast<float>(i % 4) * cellWidth;
        const float cy = cursor.y + static_cast<float>(i / 4) * 34;
        const auto index = static_cast<std::size_t>(core.index);
        const std::u16string label = core.utilization.available()
                                         ? formatBounded<256>("%zu: %4.1f %%", index, core.utilization.value)
                                         : formatBounded<256>("%zu: --", index);
        cursor.surface.drawText(label, {cx, cy, cx + cellWidth - 8, cy + 16}, TextStyle::Small, PaletteSlot::Text);
        if (core.utilization.available()) {
            DrawMeter(cursor.surface, {cx, cy + 17, cx + cellWidth - 8, cy + 27}, core.utilization.value / 100,
                      PaletteSlot::SeriesAlt);
        }
    }
}

}  // namespace

void DrawCpuLines(PerfTextCursor& cursor, const CpuMetrics& cpu) {
    cursor.heading(u"CPU");
    if (!cpu.utilization.available()) {
        cursor.dim(FormatStatusLine("Total", cpu.utilization.status));
    } else {
        cursor.text(formatBounded<256>("Total: %.1f %%", cpu.utilization.value));
        DrawMeter(cursor.surface, {cursor.x, cursor.y, cursor.meterRight(), cursor.y + 16}, cpu.utilization.value / 100,
                  PaletteSlot::Series);
        cursor.y += 24;
    }
    if (cpu.frequencyKHz.available()) {
        // Kilohertz divided by a million gives gigahertz: 3,600,000 reads "3.60 GHz".
        cursor.text(formatBounded<256>("Frequency: %.2f GHz", static_cast<double>(cpu.frequencyKHz.value) / 1e6));
    }
    const std::string l3 = cpu.l3CacheBytes.available() ? toUtf8(FormatBytes(cpu.l3CacheBytes.value)) : "n/a";
    // Gives each count as UTF-8 for the %s fields below. The temporary strings live until the
    // whole call expression ends, so their c_str() pointers stay valid while the line is
    // formatted.
    const auto count = [](const MetricValue<std::uint32_t>& value) { return toUtf8(FormatMeasured(value, FormatUnsigned)); };
    cursor.dim(formatBounded<256>("%s   %s logical, %s physical cores, %s package, L3 %s", cpu.name.c_str(),
                                  count(cpu.logicalProcessors).c_str(), count(cpu.physicalCores).c_str(),
                                  count(cpu.packages).c_str(), l3.c_str()));
    // Has to stay the last step: the grid leaves cursor.y at its own top, so text added after it
    // would be drawn over the cells.
    DrawCoreGrid(cursor, cpu.cores);
}

void DrawMemoryLines(PerfTextCursor& cursor, const MemoryMetrics& memory) {
    cursor.heading(u"MEMORY");
    if (!memory.usedBytes.available()) {
        cursor.dim(FormatStatusLine("Used", memory.usedBytes.status));
    } else {
        const auto used = static_cast<double>(memory.usedBytes.value);
        const auto total = static_cast<double>(memory.totalBytes.value);
        const auto gib = [](std::uint64_t bytes) { return formatBounded<32>("%.2f", static_cast<double>(bytes) / kGiB); };
        const auto percent = [](double load) { return formatBounded<32>("%.0f%%", load); };
        // With 8 of 16 GiB used and a load of 50 this reads "Used 8.00 / 16.00 GiB  (50%)". The
        // percentage is the reported load, whereas the meter below is computed from used and
        // total.
        cursor.text(formatBounded<64>("Used %.2f / ", used / kGiB) + FormatMeasured(memory.totalBytes, gib) +
                    u" GiB  (" + FormatMeasuredOrStatus(memory.loadPercent, percent) + u")");
        // No total, no share: an empty track rather than a full one.
        DrawMeter(cursor.surface, {cursor.x, cursor.y, cursor.meterRight(), cursor.y + 16},
                  total > 0 ? used / total : 0, PaletteSlot::Series);
        cursor.y += 24;
    }
    if (memory.committedBytes.available()) {
        cursor.text(u"Committed " + FormatBytes(memory.committedBytes.value) + u" / " +
                    FormatMeasured(memory.commitLimitBytes, FormatBytes));
    }
    if (memory.cachedBytes.available()) cursor.text(u"Cached " + FormatBytes(memory.cachedBytes.value));
    // Needs both values, unlike the committed line above, which appears without a limit and leaves
    // the missing part to FormatMeasured.
    if (memory.pagefileUsedBytes.available() && memory.pagefileTotalBytes.available()) {
        cursor.text(u"Pagefile " + FormatBytes(memory.pagefileUsedBytes.value) + u" / " +
                    FormatBytes(memory.pagefileTotalBytes.value));
    }
}

}  // namespace vtl
