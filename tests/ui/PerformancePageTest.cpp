/*
 * Checks what the performance page draws for a given snapshot, by painting into a recorded draw
 * list and comparing texts, rectangles and palette slots. Two ready-made records, one with
 * measurements and one nearly without, feed the tables of cases, and single tests change a few
 * fields of the first. The fixture selects the page, hands a record to the UI and paints; its
 * static helpers then pick the drawn calls out by position. The expected numbers are tied to the
 * default window size and to the spacing of lines, meters and rail buttons, so a layout change
 * shows up here as different coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/UiFixture.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

// The 64-bit type carries into products such as 1000 * GiB, which does not fit 32 bits, and makes
// measured(2 * KiB) deduce std::uint64_t.
constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t GiB = 1024 * MiB;

// The default window: content 360..1180, so lines start at x 374, the
// history panel at y 488.
constexpr float lineLeft = 374;
constexpr float historyTop = 488;

// T comes from the argument, so measured(37.5) is a MetricValue<double>. A plain integer literal
// would deduce int, which is why calls like measured<std::uint64_t>(1000) name the type.
template <typename T>
MetricValue<T> measured(T value) {
    return MetricValue<T>::of(value);
}

// The status says nothing about the value's type, so T cannot be deduced and callers write it out,
// as in missing<double>(MetricStatus::Stale).
template <typename T>
MetricValue<T> missing(MetricStatus status) {
    return MetricValue<T>::missing(status);
}

// Free space comes from an unsigned subtraction, so `used` must not exceed `total`, or it wraps to
// a huge number. The figures 950 and 1000 GiB leave 50 GiB free.
VolumeMetrics volume(const char* mount, const char* fileSystem, std::uint64_t used, std::uint64_t total) {
    VolumeMetrics out;
    out.mountPoint = mount;
    out.fileSystem = fileSystem;
    out.usedBytes = measured(used);
    out.totalBytes = measured(total);
    out.freeBytes = measured(total - used);
    return out;
}

// Takes the metric whole, not a bare number, so that a caller can pass a core with no measurement.
CpuCoreMetrics core(std::uint32_t index, MetricValue<double> utilization) {
    CpuCoreMetrics out;
    out.index = index;
    out.utilization = utilization;
    return out;
}

// Everything measured, on a desktop on mains power with a battery.
SystemSnapshot fullRecord() {
    // Some values show how digits are cut: a battery at 87.6 appears as 87, where rounding to the
    // nearest whole would give 88. Others give round results, such as 5400 seconds for 90 minutes.
    SystemSnapshot s;
    s.sequence = 7;
    s.cpu.utilization = measured(37.5);
    s.cpu.frequencyKHz = measured<std::uint64_t>(3'400'000);
    // The space after \xA2 ends the escape. A hex escape swallows hex digits that follow it
    // directly, so a name going on with 7 at once would need the literal split.
    s.cpu.name = "AMD Ryzen\xE2\x84\xA2 7 5800X";  // the trade mark sign in UTF-8
    s.cpu.logicalProcessors = MetricValue<std::uint32_t>::of(16);
    s.cpu.physicalCores = MetricValue<std::uint32_t>::of(8);
    s.cpu.packages = MetricValue<std::uint32_t>::of(1);
    s.cpu.l3CacheBytes = measured(32 * MiB);
    s.cpu.cores = {core(0, measured(12.5)), core(1, missing<double>(MetricStatus::Stale))};

    s.memory.totalBytes = measured(16 * GiB);
    s.memory.usedBytes = measured(6 * GiB);
    s.memory.loadPercent = measured(37.4);
    s.memory.committedBytes = measured(8 * GiB);
    s.memory.commitLimitBytes = measured(20 * GiB);
    s.memory.cachedBytes = measured(2 * GiB);
    s.memory.pagefileUsedBytes = measured(1 * GiB);
    s.memory.pagefileTotalBytes = measured(4 * GiB);

    GpuAdapterMetrics gpu;
    gpu.name = "Radeon Pro W7600";
    gpu.utilization = measured(42.0);
    gpu.dedicatedUsedBytes = measured(2 * GiB);
    gpu.dedicatedTotalBytes = measured(8 * GiB);
    s.gpus = {gpu};

    DiskMetrics disk;
    disk.id = "0";
    disk.readBytesPerSec = measured(1 * MiB);
    disk.writeBytesPerSec = measured(2 * KiB);
    // The pair sits on both sides of the 90 % limit for meters: the first volume is 95 % full, the
    // second 25 %.
    disk.volumes = {volume("C:\\", "NTFS", 950 * GiB, 1000 * GiB), volume("D:\\", "exFAT", 100 * GiB, 400 * GiB)};
    s.storage = {disk};

    NetworkInterfaceMetrics nic;
    nic.id = "12";
    nic.name = "Ethernet";
    nic.isUp = true;
    nic.linkSpeedMbps = measured<std::uint64_t>(1000);
    nic.rxBytesPerSec = measured(2 * KiB);
    nic.txBytesPerSec = measured<std::uint64_t>(512);
    nic.addresses = {"192.168.1.20", "fe80::1"};
    s.network = {nic};

    s.power.batteryPercent = measured(87.6);
    s.power.remainingSeconds = measured<std::uint64_t>(5400);
    s.power.onAcPower = MetricValue<bool>::of(true);

    ThermalSensor package;
    package.name = "CPU Package";
    package.celsius = measured(55.3);
    ThermalSensor ambient;
    ambient.name = "Ambient";
    ambient.celsius = missing<double>(MetricStatus::Stale);
    s.thermals = {package, ambient};
    return s;
}

// Nothing measured: a desktop on mains power with no battery, no sensors, no
// disks, and an adapter that reports no utilisation.
SystemSnapshot unmeasuredRecord() {
    // Metrics not assigned below keep their default, which the page words as "Unavailable". The
    // ones given another status make the views print different reasons, such as "Permission
    // denied" for memory.
    SystemSnapshot s;
    s.sequence = 1;
    s.memory.usedBytes = missing<std::uint64_t>(MetricStatus::PermissionDenied);
    GpuAdapterMetrics gpu;
    gpu.name = "Microsoft Basic Render Driver";
    gpu.utilization = missing<double>(MetricStatus::NotSupported);
    s.gpus = {gpu};
    NetworkInterfaceMetrics nic;
    nic.id = "3";
    nic.name = "Wi-Fi";
    s.network = {nic};
    s.power.batteryPercent = missing<double>(MetricStatus::NotSupported);
    s.power.onAcPower = MetricValue<bool>::of(true);
    ThermalSensor zone;
    zone.name = "TZ00";
    zone.celsius = missing<double>(MetricStatus::ProviderError);
    s.thermals = {zone};
    s.npu.utilization = measured(30.0);  // a record claiming a value changes nothing
    return s;
}

// The defaulted operator compares text and colour slot together, so the right text in the wrong
// colour still fails. EXPECT_EQ on vectors of lines needs it.
struct Line {
    std::string text;
    PaletteSlot slot;
    friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Line.
// Without it a failed comparison would show the bytes of the objects instead of their text.
void PrintTo(const Line& line, std::ostream* out) {
    *out << "\"" << line.text << "\" slot " << static_cast<int>(line.slot);
}

// GoogleTest builds a new fixture for each test, so history and navigation state do not carry over
// between tests. Cases looped inside one test do share it.
struct PerformancePage : ::testing::Test {
    PerformancePage() {
        f.ui.state.navigation.page = Page::Performance;
    }

    // Sets the view and the snapshot before painting, as both decide what is drawn. The record is
    // taken by value, so a test can pass the same one again or move it in. Finish reading a frame
    // before calling this again: the callers here do not rely on the returned list surviving
    // another paint.
    const DrawList& show(PerfView view, SystemSnapshot snapshot) {
        f.ui.state.navigation.perfView = view;
        f.snapshot = std::make_shared<SystemSnapshot>(std::move(snapshot));
        return f.paint();
    }

    // The page's own lines: body and heading texts at the cursor's left edge,
    // above the history panel.
    static std::vector<Line> lines(const DrawList& frame) {
        // Small text is left out because the processor grid starts at the same left edge: cells 0,
        // 4 and 8 would otherwise appear among the lines of the CPU view. Comparing floats exactly
        // works because these coordinates are whole numbers.
        std::vector<Line> out;
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            if (text->rect.left == lineLeft && text->rect.top < historyTop && text->style != TextStyle::Small) {
                out.push_back({text->utf8(), text->slot});
            }
        }
        return out;
    }

    // The first of the page's lines that contains `part`.
    static const DrawCall* pageText(const DrawList& frame, std::string_view part) {
        // The result points into `frame` and is null when nothing matches. Neither style nor
        // height is checked, so `part` has to be distinctive enough that no earlier text at the
        // left edge contains it.
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            if (text->rect.left == lineLeft && text->utf8().find(part) != std::string::npos) return text;
        }
        return nullptr;
    }

    // Fills at or below `top` and above the history panel, in order.
    static std::vector<const DrawCall*> fillsFrom(const DrawList& frame, float top) {
        // The left bound drops the rail, whose buttons end at 354, yet keeps indented meters such
        // as those of volumes at 390. Draw order is preserved, so a meter's track comes before the
        // fill laid over it.
        std::vector<const DrawCall*> out;
        for (const DrawCall* fill : frame.ofKind(Kind::FillRect)) {
            if (fill->rect.left >= lineLeft && fill->rect.top >= top && fill->rect.top < historyTop) {
                out.push_back(fill);
            }
        }
        return out;
    }

    // The value text of rail button k.
    static std::string railValue(const DrawList& frame, int k) {
        // The value's box ends 6 inside the button's edge at 354, and buttons repeat every 74. For
        // k = 4 it ends at 348 and starts at y 306; the label shares that top but ends at 284, so
        // the right edge tells them apart.
        const float right = 354 - 6;
        const float top = 6 + 74 * static_cast<float>(k) + 4;
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            if (text->rect.right == right && text->rect.top == top) return text->utf8();
        }
        // A readable placeholder makes an absent value fail as an ordinary mismatch in the
        // caller's comparison.
        return "(none)";
    }

    UiFixture f;
};

constexpr PaletteSlot T = PaletteSlot::Text;
constexpr PaletteSlot D = PaletteSlot::TextDim;
constexpr PaletteSlot A = PaletteSlot::Accent;

// Strings are matched exactly, blanks included: without a processor name the CPU line starts with
// three spaces, and without a link speed "Wi-Fi (3)  down  " ends in two. A missing main metric
// keeps its line, with the reason in the dim colour, while lines such as Frequency or Committed
// disappear. Thermal rows differ: "Ambient: Stale" stays in the normal text colour.
TEST_F(PerformancePage, LinesOfEachSubView) {
    struct Case {
        const char* name;
        PerfView view;
        // A function rather than a record, so a case builds its own when it runs; lambdas without
        // captures convert to this pointer type.
        SystemSnapshot (*record)();
        std::vector<Line> lines;
    } cases[] = {
        {"cpu", PerfView::Cpu, fullRecord,
         {{"CPU", A}, {"Total: 37.5 %", T}, {"Frequency: 3.40 GHz", T},
          {"AMD Ryzen\xE2\x84\xA2 7 5800X   16 logical, 8 physical cores, 1 package, L3 32.0 MiB", D}}},
        {"cpu unmeasured", PerfView::Cpu, unmeasuredRecord,
         {{"CPU", A}, {"Total: Unavailable", D}, {"   -- logical, -- physical cores, -- package, L3 n/a", D}}},
        {"memory", PerfView::Memory, fullRecord,
         {{"MEMORY", A}, {"Used 6.00 / 16.00 GiB  (37%)", T}, {"Committed 8.00 GiB / 20.0 GiB", T},
          {"Cached 2.00 GiB", T}, {"Pagefile 1.00 GiB / 4.00 GiB", T}}},
        {"memory unmeasured", PerfView::Memory, unmeasuredRecord, {{"MEMORY", A}, {"Used: Permission denied", D}}},
        {"gpu", PerfView::Gpu, fullRecord,
         {{"GPU", A}, {"Radeon Pro W7600", T}, {"Utilization 42.0 %", T}, {"Memory 2.00 GiB / 8.00 GiB", T}}},
        {"gpu without utilisation", PerfView::Gpu, unmeasuredRecord,
         {{"GPU", A}, {"Microsoft Basic Render Driver", T}, {"Utilization: Not supported", D}}},
        {"no gpu", PerfView::Gpu, [] { return SystemSnapshot{}; }, {{"GPU", A}, {"No adapter detected", D}}},
        {"npu", PerfView::Npu, fullRecord,
         {{"NPU", A}, {"NPU: Not supported", D},
          {"This platform does not expose NPU telemetry through a public API.", D}}},
        {"npu whatever the record says", PerfView::Npu, unmeasuredRecord,
         {{"NPU", A}, {"NPU: Not supported", D},
          {"This platform does not expose NPU telemetry through a public API.", D}}},
        {"disk", PerfView::Disk, fullRecord,
         {{"STORAGE", A}, {"Disk 0", T}, {"  Read 1.00 MiB/s   Write 2.0 KiB/s", T},
          {"  C:\\ NTFS  950.0 GiB / 1000.0 GiB used", T}, {"  D:\\ exFAT  100.0 GiB / 400.0 GiB used", T}}},
        {"no disks", PerfView::Disk, unmeasuredRecord, {{"STORAGE", A}, {"No volumes found", D}}},
        {"network", PerfView::Network, fullRecord,
         {{"NETWORK", A}, {"Ethernet (12)  up  1000 Mbps", T}, {"  RX 2.0 KiB/s   TX 512 B/s", T},
          {"  192.168.1.20", D}, {"  fe80::1", D}}},
        {"network unmeasured", PerfView::Network, unmeasuredRecord, {{"NETWORK", A}, {"Wi-Fi (3)  down  ", T}}},
        {"power", PerfView::Power, fullRecord,
         {{"POWER", A}, {"Battery 87 %", T}, {"Remaining 90 min", T}, {"Power source: AC", T}}},
        {"power without battery", PerfView::Power, unmeasuredRecord,
         {{"POWER", A}, {"Battery: Not supported", D}, {"Power source: AC", T}}},
        {"thermals", PerfView::Thermals, fullRecord,
         {{"THERMALS", A}, {"CPU Package: 55.3 C", T}, {"Ambient: Stale", T}}},
        {"thermal zone failing", PerfView::Thermals, unmeasuredRecord, {{"THERMALS", A}, {"TZ00: Provider error", T}}},
        {"no thermal sensors", PerfView::Thermals, [] { return SystemSnapshot{}; },
         {{"THERMALS", A},
          {"Not exposed by this system.", D},
          {"Windows exposes ACPI thermal zones via WMI only where implemented", D},
          {"by the vendor; this machine reports none. This is an explicit", D},
          {"state - the application never substitutes zero for missing data.", D}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors also catches lines that are extra, missing or out of order,
        // which looking up single texts would not.
        EXPECT_EQ(lines(show(c.view, c.record())), c.lines);
    }
}

// Traces the vertical cursor: after the heading the first line starts at 48, a line moves the
// cursor by 22 and the meter by 24, which gives 48, 70, 94 and 116.
TEST_F(PerformancePage, LinesFollowTheCursorDown) {
    const DrawList& frame = show(PerfView::Cpu, fullRecord());
    const DrawCall* heading = pageText(frame, "CPU");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->rect, (RectF{374, 12, 1170, 40}));
    EXPECT_EQ(heading->style, TextStyle::Heading);
    EXPECT_EQ(pageText(frame, "Total:")->rect, (RectF{374, 48, 1170, 68}));
    // The total's meter sits under its line, then the cursor skips past it.
    const auto fills = fillsFrom(frame, 70);
    // The processor grid adds fills after these two, so the count is a lower bound that protects
    // the indexing.
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0]->rect, (RectF{374, 70, 880, 86}));
    EXPECT_EQ(fills[0]->slot, PaletteSlot::Highlight);
    // The filled part is the track's width times the load: 880 - 374 = 506, and 506 * 0.375 =
    // 189.75, so it ends at 563.75.
    EXPECT_EQ(fills[1]->rect, (RectF{374, 70, 374 + 506 * 0.375f, 86}));
    EXPECT_EQ(fills[1]->slot, PaletteSlot::Series);
    EXPECT_EQ(pageText(frame, "Frequency")->rect, (RectF{374, 94, 1170, 114}));
    EXPECT_EQ(pageText(frame, "logical")->rect, (RectF{374, 116, 1170, 136}));
}

// Ten processors fill three rows of four cells (4, 4, 2), each cell a small
// label over a meter; one not measured shows "--" and no meter.
TEST_F(PerformancePage, ProcessorGridRows) {
    SystemSnapshot record = fullRecord();
    record.cpu.cores.clear();
    for (std::uint32_t i = 0; i < 10; ++i) {
        // Values differ by 10 from core to core, so a cell showing another core's figure is
        // noticed.
        record.cpu.cores.push_back(core(i, i == 9 ? missing<double>(MetricStatus::Stale) : measured(10.0 * i)));
    }
    const DrawList& frame = show(PerfView::Cpu, std::move(record));
    const float cell = (1180 - 360 - 60) * 0.25f;  // 190
    // The processor line at 116 plus one line step of 22.
    const float gridTop = 138;
    std::vector<std::pair<std::string, RectF>> cells;
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        // No left bound is applied, so the count of ten below also says that no other small text
        // is drawn in this band.
        if (text->style == TextStyle::Small && text->rect.top >= gridTop && text->rect.top < historyTop) {
            cells.push_back({text->utf8(), text->rect});
        }
    }
    ASSERT_EQ(cells.size(), 10u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // For i = 9 the column is 1 and the row 2, which gives x 564, y 206 and a right edge of
        // 564 + 190 - 8 = 746.
        const float cx = lineLeft + static_cast<float>(i % 4) * cell;
        const float cy = gridTop + static_cast<float>(i / 4) * 34;
        EXPECT_EQ(cells[i].second, (RectF{cx, cy, cx + cell - 8, cy + 16})) << i;
    }
    // Percentages are padded to four characters, so 0.0 gets an extra space where 30.0 has none.
    EXPECT_EQ(cells[3].first, "3: 30.0 %");
    EXPECT_EQ(cells[0].first, "0:  0.0 %");
    EXPECT_EQ(cells[9].first, "9: --");
    EXPECT_EQ(cells[8].second.top, gridTop + 2 * 34) << "the third row holds two";

    int coreMeters = 0;
    // Tracks are counted, not value fills: core 0 at 0.0 % still has a track, so cores 0 to 8 give
    // nine and the unmeasured one adds nothing.
    for (const DrawCall* fill : fillsFrom(frame, gridTop)) {
        if (fill->slot == PaletteSlot::Highlight) ++coreMeters;
        if (fill->slot == PaletteSlot::SeriesAlt) {
            EXPECT_EQ(fill->rect.bottom - fill->rect.top, 10);
        }
    }
    EXPECT_EQ(coreMeters, 9);
}

// A volume more than 90 % full is filled in the critical colour.
TEST_F(PerformancePage, FullVolumeMeterIsCritical) {
    const DrawList& frame = show(PerfView::Disk, fullRecord());
    std::vector<std::pair<RectF, PaletteSlot>> bars;
    // With the tracks removed, one value fill per volume remains, in drawing order.
    for (const DrawCall* fill : fillsFrom(frame, 0)) {
        if (fill->slot != PaletteSlot::Highlight) bars.push_back({fill->rect, fill->slot});
    }
    ASSERT_EQ(bars.size(), 2u);
    // The first volume holds 950 of 1000 GiB, so its fill is 490 * 0.95 = 465.5 wide and ends at
    // 855.5.
    EXPECT_EQ(bars[0].second, PaletteSlot::Critical);
    // Heading, disk, rates, then the first volume's line: its meter at 114.
    EXPECT_EQ(bars[0].first, (RectF{390, 114, 390 + 490 * 0.95f, 126}));
    EXPECT_EQ(bars[1].second, PaletteSlot::SeriesAlt);
    // From the first meter, 18 leads to the next volume's line at 132 and 22 more to its meter at
    // 154.
    EXPECT_EQ(bars[1].first.top, 114 + 18 + 22);
}

TEST_F(PerformancePage, MissingHalvesOfTrafficAreDashes) {
    // Each pair loses one side only, and the other side has to print as before: the read rate
    // stays at 1.00 MiB/s and the volume's total at 400.0 GiB.
    SystemSnapshot record = fullRecord();
    record.storage[0].writeBytesPerSec = missing<std::uint64_t>(MetricStatus::ProviderError);
    record.storage[0].volumes[1].usedBytes = missing<std::uint64_t>(MetricStatus::Unavailable);
    record.network[0].txBytesPerSec = missing<std::uint64_t>(MetricStatus::Stale);
    const DrawList& disk = show(PerfView::Disk, record);
    EXPECT_NE(disk.findText("  Read 1.00 MiB/s   Write --"), nullptr);
    EXPECT_NE(disk.findText("  D:\\ exFAT  -- / 400.0 GiB used"), nullptr);
    EXPECT_NE(show(PerfView::Network, record).findText("  RX 2.0 KiB/s   TX --"), nullptr);
}

// The rail is terser than the page. Rates are in whole KiB, so 1 MiB/s with 2 KiB/s reads "1024/2
// K" and 512 B/s becomes 0, while CPU alone keeps a decimal. A default record has no known power
// source, so its power button reads "--" and not "AC".
TEST_F(PerformancePage, RailButtonsShowEachDomain) {
    struct Case {
        const char* name;
        SystemSnapshot (*record)();
        std::vector<std::string> values;  // CPU .. Thermals
    } cases[] = {
        {"full record", fullRecord, {"37.5 %", "37 %", "42 %", "n/a", "1024/2 K", "2/0 K", "87 % AC", "55 C"}},
        // Not measured reads "--", never "0 %"; on mains with no battery, "AC".
        {"nothing measured", unmeasuredRecord, {"--", "--", "--", "n/a", "--", "--", "AC", "--"}},
        {"first snapshot, no adapter", [] { return SystemSnapshot{}; },
         {"--", "--", "--", "n/a", "--", "--", "--", "--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Memory stays open in each case, so the other seven values come from domains that are not
        // on view.
        const DrawList& frame = show(PerfView::Memory, c.record());
        std::vector<std::string> values;
        // The loop runs to perfViewCount, so a new view makes the vectors differ in length until
        // the cases gain a value for it.
        for (int k = 0; k < perfViewCount; ++k) values.push_back(railValue(frame, k));
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(PerformancePage, SelectedRailButtonIsHighlighted) {
    const DrawList& frame = show(PerfView::Disk, fullRecord());
    // Disk is the fifth button, k = 4, so 296 is added to the first one's span of 6..74 and it
    // covers 302..370.
    const RectF disk{176, 6 + 74 * 4, 354, 74 + 74 * 4};
    bool highlighted = false;
    for (const DrawCall* fill : frame.ofKind(Kind::FillRect)) {
        // A later fill of the same rectangle covers an earlier one, so the last match decides.
        if (fill->rect == disk) highlighted = fill->slot == PaletteSlot::Highlight;
    }
    EXPECT_TRUE(highlighted);
    const DrawCall* label = frame.findText("Disk");
    // The rectangle also proves that this is the rail's label and not the page's "Disk 0" line.
    EXPECT_EQ(label->rect, (RectF{184, 306, 284, 322}));
    EXPECT_EQ(label->slot, PaletteSlot::Accent);
    EXPECT_EQ(frame.findText("Network")->slot, PaletteSlot::Text);
}

// The rail shows each snapshot's measurement as it is: a jump is one step,
// and an unmeasured value is "--" at once, never a number on its way to 0.
TEST_F(PerformancePage, RailValuesAreTheMeasurementsShown) {
    // The three paints share one fixture, so a value smoothed from frame to frame would be caught:
    // after 100 and a gap, 64 has to appear at once.
    SystemSnapshot record = fullRecord();
    record.cpu.utilization = measured(100.0);
    EXPECT_EQ(railValue(show(PerfView::Cpu, record), 0), "100.0 %");
    record.cpu.utilization = missing<double>(MetricStatus::Stale);
    EXPECT_EQ(railValue(show(PerfView::Cpu, record), 0), "--");
    record.cpu.utilization = measured(64.0);
    EXPECT_EQ(railValue(show(PerfView::Cpu, record), 0), "64.0 %");
}

// Byte rates fill the sparkline up to their own largest sample instead of
// pinning every line with real traffic to the top edge.
TEST_F(PerformancePage, ByteRateSparklinesUseTheirOwnScale) {
    // Samples go in oldest first, the last at the current time, with reads of 1000, 2000, 3000 and
    // 4000. Writes stay at 0, so the peak is the reads' 4000. The constant 50 for cpu.total shows
    // whether that line keeps a fixed scale.
    for (int k = 0; k < 4; ++k) {
        const std::int64_t at = f.wallTicks - (3 - k) * 10'000'000;
        f.history.append("disk.read", at, 1000.0 * (k + 1));
        f.history.append("disk.write", at, 0);
        f.history.append("cpu.total", at, 50);
    }
    const DrawList& frame = show(PerfView::Cpu, fullRecord());
    const RectF diskSpark{184, 6 + 74 * 4 + 24, 346, 74 + 74 * 4 - 6};
    const RectF cpuSpark{184, 30, 346, 68};
    const DrawCall* disk = nullptr;
    const DrawCall* cpu = nullptr;
    // A line is assigned to a button by the height of its first point; the bands 326..364 and
    // 30..68 do not overlap. Both ends count as inside, since a sample at the peak lies exactly on
    // the top edge.
    for (const DrawCall* line : frame.ofKind(Kind::Polyline)) {
        if (line->points.front().y >= diskSpark.top && line->points.front().y <= diskSpark.bottom) disk = line;
        if (line->points.front().y >= cpuSpark.top && line->points.front().y <= cpuSpark.bottom) cpu = line;
    }
    ASSERT_NE(disk, nullptr);
    ASSERT_EQ(disk->points.size(), 4u);
    // The oldest sample is 1000 of 4000, a quarter of the 38 high frame: 364 - 9.5 = 354.5.
    EXPECT_FLOAT_EQ(disk->points[0].y, diskSpark.bottom - diskSpark.height() * 0.25f);
    EXPECT_FLOAT_EQ(disk->points[3].y, diskSpark.top);
    EXPECT_FLOAT_EQ(disk->points[3].x, diskSpark.right) << "the newest sample on the right edge";
    ASSERT_NE(cpu, nullptr);
    // On a scale of 0 to 100 the value 50 lies halfway, at y 49; scaled to its own peak the
    // constant series would run along the top edge.
    EXPECT_FLOAT_EQ(cpu->points[0].y, cpuSpark.bottom - cpuSpark.height() * 0.5f);
    // Each sparkline is clipped to its own frame.
    int clipped = 0;
    for (const DrawCall* clip : frame.ofKind(Kind::PushClip)) {
        // A match adds 1 and anything else 0, so the clips of other charts are ignored.
        clipped += clip->rect == diskSpark || clip->rect == cpuSpark;
    }
    EXPECT_EQ(clipped, 2);
}

}  // namespace
}  // namespace vtl
