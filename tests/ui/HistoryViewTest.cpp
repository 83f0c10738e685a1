#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/text/Formatters.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kSecondMs = 1'000;
constexpr std::int64_t kMinuteMs = 60 * kSecondMs;

// The default 1180 x 760 window: panel 368..1172 x 488..726, plot
// 424..1160 x 522..702.
constexpr RectF kPanel{368, 488, 1172, 726};
constexpr RectF kPlot{424, 522, 1160, 702};

struct HistoryView : ::testing::Test {
    explicit HistoryView(float width = 1180) : f(width, 760) {
        f.ui.state.navigation.page = Page::Performance;
        f.snapshot = testing::snapshotNumbered(1);
    }

    std::int64_t nowMs() const { return f.wallTicks / kTicksPerMs; }

    // `count` samples `stepMs` apart, the last one now, recorded with a new
    // snapshot as the collector does: the window reads the store again only
    // when a new snapshot comes.
    void feed(const std::string& key, int count, std::int64_t stepMs, double (*value)(int)) {
        for (int k = 0; k < count; ++k) {
            f.history.append(key, (nowMs() - (count - 1 - k) * stepMs) * kTicksPerMs, value(k));
        }
        published();
    }

    void published() { f.snapshot = testing::snapshotNumbered(++sequence); }

    std::uint64_t sequence = 1;

    const DrawList& show(PerfView view) {
        f.ui.state.navigation.perfView = view;
        return f.paint();
    }

    void pointAt(float x, float y) { f.ui.PointerMove(static_cast<int>(x), static_cast<int>(y)); }

    static std::vector<const DrawCall*> linesIn(const DrawList& frame, PaletteSlot slot) {
        std::vector<const DrawCall*> out;
        for (const DrawCall* line : frame.ofKind(Kind::Line)) {
            if (line->slot == slot) out.push_back(line);
        }
        return out;
    }

    // The polylines drawn inside the plot (the rail's sparklines are left of it).
    static std::vector<const DrawCall*> plotLines(const DrawList& frame) {
        std::vector<const DrawCall*> out;
        for (const DrawCall* line : frame.ofKind(Kind::Polyline)) {
            if (line->stroke == 1.4f) out.push_back(line);
        }
        return out;
    }

    static float xAt(std::int64_t timeMs, std::int64_t fromMs, std::int64_t spanMs, const RectF& plot = kPlot) {
        return plot.left + static_cast<float>(static_cast<double>(timeMs - fromMs) / static_cast<double>(spanMs) *
                                              plot.width());
    }

    UiFixture f;
};

TEST_F(HistoryView, PanelTitleRangeButtonsAndMode) {
    const DrawList& frame = show(PerfView::Memory);
    const DrawCall* title = frame.findText("Memory HISTORY");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect, (RectF{378, 494, 932, 514}));
    EXPECT_EQ(title->slot, PaletteSlot::Accent);
    // Each label sits inside its button's outline, not on it: 6 DIPs in
    // and in the middle of the button's 494..514.
    struct Button {
        const char* label;
        float left;
    } buttons[] = {{"10m", 954}, {"1h", 1010}, {"6h", 1066}, {"24h", 1122}};
    for (const Button& button : buttons) {
        const DrawCall* label = frame.findText(button.label);
        ASSERT_NE(label, nullptr) << button.label;
        EXPECT_FLOAT_EQ(label->rect.left, button.left) << button.label;
        EXPECT_NEAR((label->rect.top + label->rect.bottom) / 2, 504, 1e-3f) << button.label;
        EXPECT_GT(label->rect.top, 494) << button.label;
        EXPECT_LT(label->rect.bottom, 514) << button.label;
        EXPECT_EQ(label->style, TextStyle::Small);
        EXPECT_EQ(label->slot, std::string(button.label) == "10m" ? PaletteSlot::Accent : PaletteSlot::Text);
    }
    const DrawCall* mode = frame.findText("[LIVE]");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->rect, (RectF{880, 494, 940, 514}));
    EXPECT_EQ(mode->slot, PaletteSlot::Good);

    // Zoomed back to exactly an hour: that button is selected although paused.
    f.ui.state.historyView.historySpanMs = 3'600'000;
    f.ui.state.historyView.historyLive = false;
    const DrawList& paused = show(PerfView::Memory);
    EXPECT_EQ(paused.findText("1h")->slot, PaletteSlot::Accent);
    EXPECT_EQ(paused.findText("10m")->slot, PaletteSlot::Text);
    EXPECT_EQ(paused.findText("[paused]")->slot, PaletteSlot::Warning);
}

// The largest rate shown is 2 000 000 B/s: the top line reads 15 % more, the
// axis reads as rates, and hovering that point reads it in MiB/s.
TEST_F(HistoryView, ByteRatesScaleToTheirPeakAndHoverReadsMiBPerSecond) {
    feed("disk.read", 5, 2 * kMinuteMs, [](int k) { return k == 2 ? 2'000'000.0 : 500'000.0; });
    feed("disk.write", 5, 2 * kMinuteMs, [](int) { return 0.0; });
    const std::int64_t fromMs = nowMs() - 600'000;
    const std::int64_t peakMs = nowMs() - 4 * kMinuteMs;
    const float peakX = xAt(peakMs, fromMs, 600'000);
    const float pointerX = static_cast<float>(static_cast<int>(peakX) + 1);
    pointAt(pointerX, 600);
    const DrawList& frame = show(PerfView::Disk);

    std::vector<std::pair<std::string, float>> labels;
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        if (text->rect.left == kPanel.left + 4) labels.push_back({text->utf8(), text->rect.top});
    }
    const std::vector<std::pair<std::string, float>> expected = {
        {"2.19 MiB/s", 514}, {"1.65 MiB/s", 559}, {"1.10 MiB/s", 604}, {"561.5 KiB/s", 649}, {"0 B/s", 694}};
    EXPECT_EQ(labels, expected);

    const auto lines = plotLines(frame);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->slot, PaletteSlot::Series);
    EXPECT_EQ(lines[1]->slot, PaletteSlot::SeriesAlt);
    EXPECT_FLOAT_EQ(lines[0]->points[2].y, kPlot.bottom - kPlot.height() / 1.15f);
    EXPECT_FLOAT_EQ(lines[0]->points[2].x, peakX);

    const auto hover = linesIn(frame, PaletteSlot::Accent);
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0]->rect, (RectF{pointerX, kPlot.top, pointerX, kPlot.bottom}));
    // The read and write series both have a point there; the first one wins.
    const std::string text = toUtf8(FormatClock(peakMs, true)) + "  1.91 MiB/s";
    const DrawCall* readout = frame.findText(text);
    ASSERT_NE(readout, nullptr);
    const float boxLeft = pointerX + 8;
    EXPECT_EQ(readout->rect, (RectF{boxLeft + 4, 574 + 2, boxLeft + 170, 574 + 22}));
    EXPECT_EQ(readout->style, TextStyle::Small);
}

TEST_F(HistoryView, HoverBoxStaysInsideThePlot) {
    feed("cpu.total", 3, 10 * kSecondMs, [](int) { return 40.0; });
    pointAt(kPlot.right, kPlot.top);
    const DrawList& frame = show(PerfView::Cpu);
    const DrawCall* readout = frame.findText("  40.0 %");
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->rect, (RectF{kPlot.right - 170 + 4, kPlot.top + 2, kPlot.right, kPlot.top + 22}));
}

TEST_F(HistoryView, ScaleTopByKindOfValue) {
    struct Case {
        const char* name;
        PerfView view;
        const char* key;
        double value;
        const char* topLabel;
    } cases[] = {
        {"percent is fixed", PerfView::Cpu, "cpu.total", 250, "100"},
        {"battery is percent", PerfView::Power, "power.battery", 50, "100"},
        {"temperatures above zero", PerfView::Thermals, "thermal.max", 60, "69"},
        {"temperatures at or below zero", PerfView::Thermals, "thermal.max", -5, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore store;
        f.ui.history = &store;
        store.append(c.key, f.wallTicks - 2 * kSecondMs * kTicksPerMs, 0);
        store.append(c.key, f.wallTicks, c.value);
        published();
        const DrawCall* top = nullptr;
        for (const DrawCall* text : show(c.view).ofKind(Kind::Text)) {
            if (text->rect.left == kPanel.left + 4 && text->rect.top == kPlot.top - 8) top = text;
        }
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->utf8(), c.topLabel);
    }
}

// Half a point per pixel of plot width, between 10 and 600: a full raw ring
// of ten minutes is averaged down to that many.
TEST(HistoryViewWidth, QueriesAreSizedToThePlot) {
    struct Case {
        float windowWidth;  // the plot is 444 narrower
        std::size_t points;
    } cases[] = {{744, 150}, {454, 10}, {1844, 600}, {500, 28}};
    for (const Case& c : cases) {
        UiFixture f(c.windowWidth, 760);
        f.ui.state.navigation.page = Page::Performance;
        f.snapshot = testing::snapshotNumbered(1);
        for (std::int64_t k = 2399; k >= 0; --k) f.history.append("cpu.total", f.wallTicks - k * 2'500'000, 50);
        std::size_t drawn = 0;
        for (const DrawCall* line : f.paint().ofKind(Kind::Polyline)) {
            if (line->stroke == 1.4f) drawn = line->points.size();
        }
        EXPECT_EQ(drawn, c.points) << "window " << c.windowWidth;
    }
}

// Dragging pauses the chart where it was and moves it by the distance
// dragged: 100 pixels of 736 to the right shows 81.5 s earlier.
TEST_F(HistoryView, DragPausesAndPansTheWindow) {
    feed("cpu.total", 61, 10 * kSecondMs, [](int k) { return static_cast<double>(k); });
    show(PerfView::Cpu);
    f.ui.Click(700, 600);
    f.ui.PointerMove(800, 600);
    f.ui.ButtonUp(800, 600);
    f.wallTicks += 5'000 * kTicksPerMs;  // time goes on; the paused window does not
    const DrawList& frame = show(PerfView::Cpu);

    EXPECT_NE(frame.findText("[paused]"), nullptr);
    const std::int64_t startNowMs = nowMs() - 5'000;
    const std::int64_t toMs = startNowMs - 81'521;
    const std::int64_t fromMs = toMs - 600'000;
    EXPECT_NE(frame.findText(toUtf8(FormatClock(toMs, true))), nullptr);
    const auto lines = plotLines(frame);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 52u) << "the newest nine samples are after the window";
    EXPECT_FLOAT_EQ(lines[0]->points.front().x, xAt(startNowMs - 600'000, fromMs, 600'000));
    EXPECT_FLOAT_EQ(lines[0]->points.back().x, xAt(startNowMs - 9 * 10 * kSecondMs, fromMs, 600'000));
}

TEST_F(HistoryView, EventTicksMarkTheEventTimes) {
    feed("cpu.total", 2, kSecondMs, [](int) { return 10.0; });
    const std::int64_t times[] = {nowMs() - 120 * kSecondMs, nowMs() - 60 * kSecondMs};
    f.history.appendEvent((nowMs() - 20 * kMinuteMs) * kTicksPerMs, "services", "before the window");
    for (std::int64_t at : times) f.history.appendEvent(at * kTicksPerMs, "processes", "Terminated");
    const auto ticks = linesIn(show(PerfView::Cpu), PaletteSlot::Warning);
    ASSERT_EQ(ticks.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const float x = xAt(times[i], nowMs() - 600'000, 600'000);
        EXPECT_EQ(ticks[i]->rect, (RectF{x, kPlot.top, x, kPlot.top + 8}));
        EXPECT_EQ(ticks[i]->stroke, 2.0f);
    }
}

TEST_F(HistoryView, SubViewsWithoutDataSaySo) {
    f.history.appendEvent(f.wallTicks, "processes", "Terminated");
    feed("cpu.total", 3, kSecondMs, [](int) { return 10.0; });
    pointAt(800, 600);
    struct Case {
        PerfView view;
        bool message;
    } cases[] = {{PerfView::Npu, true}, {PerfView::Gpu, true}, {PerfView::Cpu, false}};
    for (const Case& c : cases) {
        const DrawList& frame = show(c.view);
        const DrawCall* message = frame.findText("no data recorded yet for this resource");
        EXPECT_EQ(message != nullptr, c.message) << static_cast<int>(c.view);
        EXPECT_EQ(linesIn(frame, PaletteSlot::Warning).empty(), c.message) << "event ticks only with data";
        EXPECT_EQ(linesIn(frame, PaletteSlot::Accent).empty(), c.message) << "hover only with data";
        if (message == nullptr) continue;
        EXPECT_EQ(message->rect, (RectF{444, 600, 1140, 624}));
        EXPECT_EQ(message->slot, PaletteSlot::TextDim);
    }
    // Once an adapter reports utilisation, the GPU view charts it.
    feed("gpu.util", 3, kSecondMs, [](int) { return 25.0; });
    const DrawList& gpu = show(PerfView::Gpu);
    EXPECT_EQ(gpu.findText("no data recorded yet"), nullptr);
    EXPECT_EQ(plotLines(gpu).size(), 1u);
}

// One point is data: no line can be drawn, but no message either, and the
// hover still reads it.
TEST_F(HistoryView, ASingleSampleDrawsNoLineAndNoMessage) {
    f.history.append("cpu.total", f.wallTicks - 30 * kSecondMs * kTicksPerMs, 12.0);
    pointAt(900, 650);
    const DrawList& frame = show(PerfView::Cpu);
    EXPECT_TRUE(plotLines(frame).empty());
    EXPECT_EQ(frame.findText("no data recorded yet"), nullptr);
    EXPECT_EQ(linesIn(frame, PaletteSlot::Accent).size(), 1u);
    EXPECT_NE(frame.findText("  12.0 %"), nullptr);
}

TEST_F(HistoryView, HoveringOutsideThePlotDrawsNoHover) {
    feed("cpu.total", 3, kSecondMs, [](int) { return 10.0; });
    struct Case {
        const char* name;
        float x;
        float y;
    } cases[] = {{"above the plot, in the panel", 800, 510}, {"left of the plot", 400, 600},
                 {"in the rail", 200, 600}};
    for (const Case& c : cases) {
        pointAt(c.x, c.y);
        const DrawList& frame = show(PerfView::Cpu);
        EXPECT_TRUE(linesIn(frame, PaletteSlot::Accent).empty()) << c.name;
        EXPECT_EQ(frame.findText("  10.0 %"), nullptr) << c.name;
    }
    f.ui.PointerLeave();
    EXPECT_TRUE(linesIn(show(PerfView::Cpu), PaletteSlot::Accent).empty()) << "pointer gone";
}

// Ten minutes panned 40 minutes back: the raw ring holds only the last ten
// minutes, so the minute buckets chart the window.
TEST_F(HistoryView, APannedWindowInThePastShowsItsMinutes) {
    for (std::int64_t k = 45 * 4 * 60; k >= 0; --k) f.history.append("cpu.total", f.wallTicks - k * 2'500'000, 30);
    f.ui.state.historyView.historyLive = false;
    f.ui.state.historyView.historyCentre = f.wallTicks - 35 * kMinuteMs * kTicksPerMs;
    const DrawList& frame = show(PerfView::Cpu);
    EXPECT_EQ(frame.findText("no data recorded yet"), nullptr);
    const auto lines = plotLines(frame);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GE(lines[0]->points.size(), 10u);
}

ProcessInfo listedProcess(const std::string& name, std::uint32_t pid, double cpuPercent, double workingSetMiB) {
    ProcessInfo process;
    process.name = name;
    process.pid = pid;
    process.creationTime = pid;
    process.cpuPercent = MetricValue<double>::of(cpuPercent);
    process.workingSetBytes = MetricValue<std::uint64_t>::of(static_cast<std::uint64_t>(workingSetMiB * 1048576));
    return process;
}

// A test process had the CPU for one minute a few minutes ago; an idle one
// ran throughout. Process passes every second, samples every ten.
struct HistoryProcesses : HistoryView {
    // The minute the test process ran in: the one five minutes before the
    // newest sample, which lies 20 s into its own minute.
    std::int64_t busyMinuteMs() const { return (nowMs() - 5 * kMinuteMs) / kMinuteMs * kMinuteMs; }

    void record(int minutes) {
        feed("cpu.total", minutes * 6 + 1, 10 * kSecondMs, [](int k) { return 20.0 + k % 3; });
        feed("mem.pressure", minutes * 6 + 1, 10 * kSecondMs, [](int) { return 40.0; });
        for (std::int64_t k = minutes * 60; k >= 0; --k) {
            const std::int64_t atMs = nowMs() - k * kSecondMs;
            std::vector<ProcessInfo> listed = {listedProcess("idle.exe", 300, 2, 20)};
            if (atMs >= busyMinuteMs() && atMs < busyMinuteMs() + kMinuteMs) {
                listed.push_back(listedProcess("vtl-busy-test.exe", 4242, 80, 1536));
            }
            f.history.appendProcesses(atMs * kTicksPerMs, listed);
        }
        published();
    }

    // Hovers the point at timeMs of a live window of spanMs.
    const DrawList& hover(PerfView view, std::int64_t timeMs, std::int64_t spanMs = 600'000) {
        f.ui.state.historyView.historySpanMs = spanMs;
        pointAt(std::ceil(xAt(timeMs, nowMs() - spanMs, spanMs)), 650);
        return show(view);
    }
};

// Hovering a sample of the minute the test process had the CPU names it
// under the value, with its share, in a box as wide as the line needs; the
// box keeps above the pointer.
TEST_F(HistoryProcesses, HoveringTheBusyMinuteNamesItsProcess) {
    record(6);
    const std::int64_t sampleMs = nowMs() - 5 * kMinuteMs;
    const DrawList& frame = hover(PerfView::Cpu, sampleMs);
    const DrawCall* line = frame.findText("vtl-busy-test.exe 80 %, idle.exe 2.0 %");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->style, TextStyle::Small);
    EXPECT_EQ(line->slot, PaletteSlot::Text);
    const float boxLeft = std::ceil(xAt(sampleMs, nowMs() - 600'000, 600'000)) + 8;
    const float boxWidth = 38 * 7.2f + 8;
    EXPECT_EQ(line->rect, (RectF{boxLeft + 4, 606 + 20, boxLeft + boxWidth, 606 + 38}));
    const DrawCall* value = frame.findText(toUtf8(FormatClock(sampleMs, true)) + "  ");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rect, (RectF{boxLeft + 4, 606 + 2, boxLeft + 170, 606 + 22}));
    bool boxDrawn = false;
    for (const DrawCall* fill : frame.ofKind(Kind::FillRect)) {
        boxDrawn = boxDrawn || fill->rect == RectF{boxLeft, 606, boxLeft + boxWidth, 606 + 40};
    }
    EXPECT_TRUE(boxDrawn);
}

// Every sub-view with processes behind it names the ones of its own kind;
// the minute still in progress counts; other sub-views name none.
TEST_F(HistoryProcesses, EachSubViewNamesTheProcessesOfItsKind) {
    record(6);
    feed("disk.read", 31, 10 * kSecondMs, [](int) { return 1000.0; });
    feed("disk.write", 31, 10 * kSecondMs, [](int) { return 0.0; });
    struct Case {
        const char* name;
        PerfView view;
        std::int64_t agoMs;
        const char* line;  // null: no line of processes
    } cases[] = {
        {"memory peaks", PerfView::Memory, 5 * kMinuteMs, "vtl-busy-test.exe 1.50 GiB, idle.exe 20.0 MiB"},
        {"the minute in progress", PerfView::Cpu, 0, "idle.exe 2.0 %"},
        {"disk", PerfView::Disk, 5 * kMinuteMs, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawList& frame = hover(c.view, nowMs() - c.agoMs);
        const bool named = frame.findText("idle.exe") != nullptr;
        EXPECT_EQ(named, c.line != nullptr);
        if (c.line) {
            EXPECT_NE(frame.findText(c.line), nullptr);
        }
    }
}

// The minute in progress is read again when a new snapshot brings a new
// process pass, and only then.
TEST_F(HistoryProcesses, TheMinuteInProgressIsReadAgainWithEachSnapshot) {
    record(6);
    EXPECT_NE(hover(PerfView::Cpu, nowMs()).findText("idle.exe 2.0 %"), nullptr);
    // A 22nd pass of the minute, at the newest sample's time.
    f.history.appendProcesses(f.wallTicks,
                              std::vector{listedProcess("idle.exe", 300, 2, 20), listedProcess("late.exe", 500, 90, 1)});
    // A frame the pointer asks for, within the same snapshot.
    f.ui.PointerMove(static_cast<int>(std::ceil(xAt(nowMs(), nowMs() - 600'000, 600'000))), 651);
    f.ui.Update();
    EXPECT_EQ(f.ui.renderer.frame().findText("late.exe"), nullptr) << "same snapshot";
    published();
    EXPECT_NE(hover(PerfView::Cpu, nowMs()).findText("late.exe 4.1 %, idle.exe 2.0 %"), nullptr);
}

// An hour's chart is drawn from minute buckets: the point of the busy minute
// names the process, its neighbours do not.
TEST_F(HistoryProcesses, AMinuteBucketNamesTheProcessesOfItsMinute) {
    record(50);
    EXPECT_NE(hover(PerfView::Cpu, busyMinuteMs(), 3'600'000).findText("vtl-busy-test.exe 80 %"), nullptr);
    const DrawList& before = hover(PerfView::Cpu, busyMinuteMs() - kMinuteMs, 3'600'000);
    EXPECT_NE(before.findText("idle.exe 2.0 %"), nullptr);
    EXPECT_EQ(before.findText("vtl-busy-test.exe"), nullptr);
}

struct NarrowHistoryView : HistoryView {
    NarrowHistoryView() : HistoryView(444) {}
};

// A window so narrow that the plot has no width: there is no time under the
// pointer, so no hover, and the chart still draws.
TEST_F(NarrowHistoryView, APlotWithNoWidthDrawsNoHover) {
    feed("cpu.total", 3, kSecondMs, [](int) { return 10.0; });
    pointAt(424, 600);
    const DrawList& frame = show(PerfView::Cpu);
    ASSERT_EQ(f.ui.state.layout.historyPlot.width(), 0);
    EXPECT_TRUE(linesIn(frame, PaletteSlot::Accent).empty());
    EXPECT_EQ(frame.findText("  10.0 %"), nullptr);
    EXPECT_EQ(plotLines(frame).size(), 1u);
}

}  // namespace
}  // namespace vtl
