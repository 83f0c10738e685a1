/*
 * Checks the Summary page at two levels. Card texts are tested directly on summaryCards(), which
 * turns a snapshot and the rail's data into titles, values and secondary lines; layout,
 * sparklines, clicks, the process list and the insight excerpt are tested through whole painted
 * frames. The fixture shares its snapshot with the shown pointer, so a test changes measurements
 * in place and then paints. The lower sections stack beneath the cards, so expected y positions
 * there depend on how many rows stand above.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/pages/TextColumns.h"
#include "ui/pages/summary/SummaryCards.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

constexpr std::uint64_t MiB = 1'048'576;
constexpr std::uint64_t GiB = 1'073'741'824;

template <typename T>
MetricValue<T> measured(T value) {
    return MetricValue<T>::of(value);
}

// The volumes are left at their defaults because the storage card uses just their number. Passing
// {} for a rate gives a metric without a value.
DiskMetrics disk(MetricValue<std::uint64_t> read, MetricValue<std::uint64_t> write, std::size_t volumes) {
    DiskMetrics out;
    out.readBytesPerSec = read;
    out.writeBytesPerSec = write;
    out.volumes.resize(volumes);
    return out;
}

ThermalSensor sensor(MetricValue<double> celsius) {
    ThermalSensor out;
    out.celsius = celsius;
    return out;
}

// Each case starts from an empty snapshot and rail, sets what it needs, and compares both lines of
// one card, picked by index. A metric that the case does not set stays unmeasured, so the defaults
// are tested as well as the explicit missing states.
TEST(SummaryCards, TextsOfEachCard) {
    struct Case {
        const char* name;
        std::function<void(SystemSnapshot&, RailData&)> arrange;
        std::size_t card;
        const char16_t* value;
        const char16_t* secondary;
    } cases[] = {
        {"cpu from the rail", [](SystemSnapshot& s, RailData& r) {
             // The percentage comes from the rail and the core counts from the snapshot, so the
             // card agrees with the rail beside it. 37.34 is shown with one decimal.
             r.cpu = MetricValue<double>::of(37.34);
             s.cpu.logicalProcessors = MetricValue<std::uint32_t>::of(16);
             s.cpu.physicalCores = MetricValue<std::uint32_t>::of(8);
         }, 0, u"37.3 %", u"16L/8P cores"},
        {"cpu not measured", [](SystemSnapshot&, RailData& r) { r.cpu = MetricValue<double>::missing(MetricStatus::Stale); }, 0, u"--", u"--L/--P cores"},
        {"memory", [](SystemSnapshot& s, RailData&) {
             // 6.25 GiB lies halfway between 6.2 and 6.3 and is exact in binary, so the formatting
             // rounds it to the even digit, 6.2. The pressure has no decimals, and 39.6 rounds up
             // to 40.
             s.memory.usedBytes = measured<std::uint64_t>(6 * GiB + GiB / 4);
             s.memory.totalBytes = measured<std::uint64_t>(16 * GiB);
             s.memory.loadPercent = measured(39.6);
         }, 1, u"6.2 / 16.0 GiB", u"pressure 40%"},
        {"memory used unknown, pressure still shown", [](SystemSnapshot& s, RailData&) {
             s.memory.usedBytes = MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
             s.memory.loadPercent = measured(71.0);
         }, 1, u"--", u"pressure 71%"},
        {"memory not measured at all", [](SystemSnapshot&, RailData&) {}, 1, u"--", u"Unavailable"},
        {"memory load refused", [](SystemSnapshot& s, RailData&) {
             // With no load percentage the second line gives the reason from the metric's status;
             // a metric that was not set reads as Unavailable.
             s.memory.loadPercent = MetricValue<double>::missing(MetricStatus::PermissionDenied);
         }, 1, u"--", u"Permission denied"},
        {"no gpu", [](SystemSnapshot&, RailData&) {}, 2, u"none", u"0 adapter(s)"},
        {"gpu measured: the rail's figure", [](SystemSnapshot& s, RailData& r) {
             s.gpus.resize(2);
             s.gpus[0].utilization = measured(12.0);
             r.gpu = MetricValue<double>::of(55.54);
         }, 2, u"55.5 %", u"2 adapter(s)"},
        {"gpu unmeasured: its name, cut", [](SystemSnapshot& s, RailData&) {
             s.gpus.resize(1);
             // The card keeps 18 UTF-16 units of a name: "Example Graphics " is 17 and the "A" is
             // the 18th.
             s.gpus[0].name = "Example Graphics Adapter 9000";
         }, 2, u"Example Graphics A", u"1 adapter(s)"},
        {"gpu name cut before a split pair", [](SystemSnapshot& s, RailData&) {
             s.gpus.resize(1);
             // The pair would fill units 18 and 19. Keeping 18 would leave half a character, so
             // the cut falls back to 17.
             s.gpus[0].name = "Adapter number 12\xF0\x9F\x98\x80";  // 17 units, then a pair
         }, 2, u"Adapter number 12", u"1 adapter(s)"},
        {"storage rates", [](SystemSnapshot& s, RailData&) {
             // Reads add up to 3 + 1 = 4 MiB/s. The second disk's stale write rate is left out of
             // the sum and does not make the total unknown, and its volume still counts.
             s.storage = {disk(measured(3 * MiB), measured(MiB / 2), 2),
                          disk(measured(MiB), MetricValue<std::uint64_t>::missing(MetricStatus::Stale), 1)};
         }, 3, u"4.0 / 0.5 MiB/s", u"3 volume(s)"},
        {"storage reads unknown", [](SystemSnapshot& s, RailData&) {
             s.storage = {disk({}, measured(MiB), 2), disk({}, {}, 1)};
         }, 3, u"--", u"3 volume(s)"},
        {"network rates", [](SystemSnapshot& s, RailData&) {
             // The interfaces are summed and shown with two decimals: received 1 + 0.5, sent 0.25
             // from the one that reports it. The unmeasured third adds nothing to the rates but is
             // counted.
             s.network.resize(3);
             s.network[0].rxBytesPerSec = measured(MiB);
             s.network[0].txBytesPerSec = measured(MiB / 4);
             s.network[1].rxBytesPerSec = measured(MiB / 2);
         }, 4, u"1.50 / 0.25 MiB/s", u"3 interface(s)"},
        {"network unknown", [](SystemSnapshot& s, RailData&) { s.network.resize(1); }, 4, u"--", u"1 interface(s)"},
        {"battery on mains", [](SystemSnapshot& s, RailData&) {
             // Battery charge is cut to whole percent, not rounded as the memory pressure is: 87.6
             // gives 87.
             s.power.batteryPercent = measured(87.6);
             s.power.onAcPower = MetricValue<bool>::of(true);
         }, 5, u"87 % (AC)", u""},
        {"battery discharging", [](SystemSnapshot& s, RailData&) {
             s.power.batteryPercent = measured(12.0);
             s.power.onAcPower = MetricValue<bool>::of(false);
         }, 5, u"12 % (battery)", u""},
        {"battery, power source unknown", [](SystemSnapshot& s, RailData&) { s.power.batteryPercent = measured(12.0); },
         5, u"12 %", u""},
        {"no battery, mains", [](SystemSnapshot& s, RailData&) { s.power.onAcPower = MetricValue<bool>::of(true); }, 5, u"AC power", u""},
        {"no battery, no mains", [](SystemSnapshot&, RailData&) {}, 5, u"--", u""},
        {"one sensor below zero", [](SystemSnapshot& s, RailData&) { s.thermals = {sensor(measured(-5.0))}; }, 6,
         u"-5.0 C", u""},
        {"hottest measured sensor", [](SystemSnapshot& s, RailData&) {
             // The sensor without a reading is skipped and the larger of 45.0 and 61.5 wins. The
             // case above, at -5.0, would fail if the maximum started from zero.
             s.thermals = {sensor(measured(45.0)), sensor(MetricValue<double>::missing(MetricStatus::NotSupported)),
                           sensor(measured(61.5))};
         }, 6, u"61.5 C", u""},
        {"no measured sensor", [](SystemSnapshot& s, RailData&) {
             s.thermals = {sensor(MetricValue<double>::missing(MetricStatus::PermissionDenied))};
         }, 6, u"n/a", u""},
        {"npu", [](SystemSnapshot&, RailData&) {}, 7, u"n/a", u""},
    };
    for (const Case& c : cases) {
        SystemSnapshot snapshot;
        RailData rail;
        c.arrange(snapshot, rail);
        const auto cards = summaryCards(snapshot, rail);
        EXPECT_EQ(cards[c.card].value, c.value) << c.name;
        EXPECT_EQ(cards[c.card].secondary, c.secondary) << c.name;
    }
}

TEST(SummaryCards, TitlesViewsAndSparklines) {
    const auto cards = summaryCards(SystemSnapshot{}, RailData{});
    const char16_t* titles[] = {u"CPU", u"MEMORY", u"GPU", u"STORAGE", u"NETWORK", u"POWER", u"THERMALS", u"NPU"};
    const PerfView views[] = {PerfView::Cpu,     PerfView::Memory, PerfView::Gpu,      PerfView::Disk,
                              PerfView::Network, PerfView::Power,  PerfView::Thermals, PerfView::Npu};
    for (std::size_t k = 0; k < cards.size(); ++k) {
        EXPECT_EQ(cards[k].title, titles[k]);
        EXPECT_EQ(cards[k].view, views[k]);
        EXPECT_EQ(cards[k].sparkline, k != 7);
    }
}

// The Summary page with the rail showing measurements as they are.
struct SummaryFixture : UiFixture {
    // shown and snapshot point to the same object. Changes made through shown are therefore in the
    // next painted frame, and giving snapshot another object would cut that link.
    explicit SummaryFixture(float width = 1180, float height = 760) : UiFixture(width, height) {
        shown = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(5));
        snapshot = shown;
    }
    // Merges count active warnings that differ just in their ids and texts. Evidence and
    // suggestion carry wording that the excerpt must leave out, so a test can look for it in the
    // frame.
    void activate(std::size_t count) {
        std::vector<Insight> list;
        for (std::size_t i = 0; i < count; ++i) {
            std::string id = "rule." + std::to_string(i);
            Insight insight = makeInsight(id, "cpu", InsightSeverity::Warning, 1.0, "title " + id, "summary " + id);
            insight.evidence = {"not on the summary"};
            insight.suggestion = "nor this";
            list.push_back(insight);
        }
        insights.merge(list, wallTicks);
    }
    std::shared_ptr<SystemSnapshot> shown;
};

TEST(SummaryPage, CardGridFollowsTheContentWidth) {
    struct Case {
        float windowWidth;
        float cardWidth;
    } cases[] = {{1180, 240}, {770, 160}, {600, 160}};
    // At 1180 the cards share 180 to 1170: 990 less three gaps of 10 is 960, or 240 each. At 770
    // the same sum would give 137.5, so the minimum of 160 holds, as it does at 600.
    for (const Case& c : cases) {
        SummaryFixture f(c.windowWidth);
        const DrawList& frame = f.paint();
        const FrameLayout& layout = f.ui.state.layout;
        ASSERT_EQ(layout.summaryCardCount, 8);
        for (int k = 0; k < 8; ++k) {
            const float left = 180 + static_cast<float>(k % 4) * (c.cardWidth + 10);
            const float top = 10 + static_cast<float>(k / 4) * 122;
            EXPECT_EQ(layout.summaryCards[k], (RectF{left, top, left + c.cardWidth, top + 110})) << c.windowWidth;
        }
        const DrawCall* title = frame.findText("STORAGE");
        ASSERT_NE(title, nullptr);
        const RectF& card3 = layout.summaryCards[3];
        EXPECT_EQ(title->rect, (RectF{card3.left + 8, 14, card3.right - 8, 30}));
        EXPECT_EQ(title->style, TextStyle::Small);
    }
    // The fourth column keeps the same margin to the window's right edge as
    // the first to the rail, so its outline shows whole.
    SummaryFixture wide(1180);
    wide.paint();
    EXPECT_EQ(wide.ui.state.layout.summaryCards[3].right, 1170);
    EXPECT_EQ(wide.ui.state.layout.summaryCards[7].right, 1170);
    // 600 wide content: the fourth column reaches past the window's edge.
    SummaryFixture narrow(770);
    narrow.paint();
    EXPECT_GT(narrow.ui.state.layout.summaryCards[3].right, 770);
}

TEST(SummaryPage, CardsDrawTheirLinesAndSparklines) {
    SummaryFixture f;
    f.shown->cpu.utilization = measured(64.3);
    // CPU rises from 0 to 90. Reads stay at 4 MiB while writes are 0 until the last sample, so the
    // storage total goes from 4 to 8 MiB and both ends of its line can be predicted. Samples are
    // spaced evenly and end one step before the frame's time.
    for (int i = 0; i < 10; ++i) {
        const std::int64_t at = f.wallTicks - (10 - i) * 300'000'000LL;
        f.history.append("cpu.total", at, 10.0 * i);
        f.history.append("disk.read", at, 4.0 * MiB);
        f.history.append("disk.write", at, i == 9 ? 4.0 * MiB : 0.0);
    }
    const DrawList& frame = f.paint();
    const RectF card0 = f.ui.state.layout.summaryCards[0];
    const DrawCall* value = frame.findText("64.3 %");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rect, (RectF{card0.left + 8, 30, card0.right - 8, 56}));
    EXPECT_EQ(value->style, TextStyle::Heading);
    EXPECT_EQ(value->slot, PaletteSlot::Text);
    const DrawCall* cores = frame.findText("--L/--P cores");
    EXPECT_EQ(cores->rect, (RectF{card0.left + 8, 100, card0.right - 8, 116}));

    std::vector<const DrawCall*> lines = frame.ofKind(Kind::Polyline);
    ASSERT_EQ(lines.size(), 2u);  // CPU and STORAGE have history
    // CPU: percent at full scale 100, in the card above its secondary line.
    EXPECT_FLOAT_EQ(lines[0]->points.back().y, 96 - (96 - 60) * 0.9f);
    // STORAGE: a byte rate scaled to its own peak, so the line is not pinned
    // to the top edge by any traffic at all.
    const RectF card3 = f.ui.state.layout.summaryCards[3];
    // The plot runs from y 60 to 96. The last total, 8 MiB, is the peak and touches 60; the first,
    // 4 MiB, is half of it and lies at 78.
    EXPECT_FLOAT_EQ(lines[1]->points.back().y, 60);
    EXPECT_FLOAT_EQ(lines[1]->points.front().y, 60 + (96 - 60) * 0.5f);
    EXPECT_GE(lines[1]->points.front().x, card3.left + 8);

    // Frames of the sparklines: seven cards, none for the NPU, and each the
    // height left above the secondary line (24) or the bottom margin (6).
    const RectF npu = f.ui.state.layout.summaryCards[7];
    int frames = 0;
    for (const DrawCall* fill : frame.ofKind(Kind::FillRect)) {
        if (fill->slot != PaletteSlot::Background) continue;
        ++frames;
        // A first-row card ends at 120 and a second-row card at 242. With a secondary line the
        // frame ends 24 above that, at 96 or 218; power and thermals have none and end at 236.
        EXPECT_TRUE(fill->rect.bottom == 96 || fill->rect.bottom == 96 + 122 || fill->rect.bottom == 236)
            << fill->rect.bottom;
        EXPECT_FALSE(npu.contains(fill->rect.left, fill->rect.top));
    }
    EXPECT_EQ(frames, 7);
}

TEST(SummaryPage, ACardClickOpensItsPerformanceView) {
    const PerfView views[] = {PerfView::Cpu,     PerfView::Memory, PerfView::Gpu,      PerfView::Disk,
                              PerfView::Network, PerfView::Power,  PerfView::Thermals, PerfView::Npu};
    for (int k = 0; k < 8; ++k) {
        // A click leaves the Summary page, so each card needs a fixture of its own. The point lies
        // 2 above the card's bottom edge, below its texts and plot, which shows that the card
        // answers there as well.
        SummaryFixture f;
        f.paint();
        const RectF card = f.ui.state.layout.summaryCards[k];
        f.ui.Click(static_cast<int>(card.left + 20), static_cast<int>(card.bottom - 2));
        EXPECT_EQ(f.ui.state.navigation.page, Page::Performance) << k;
        EXPECT_EQ(f.ui.state.navigation.perfView, views[k]) << k;
    }
}

ProcessInfo process(std::uint32_t pid, const char* name, MetricValue<double> cpu, std::uint64_t workingSet) {
    ProcessInfo out;
    out.pid = pid;
    out.name = name;
    out.cpuPercent = cpu;
    out.workingSetBytes = measured(workingSet);
    return out;
}

TEST(SummaryPage, TopProcessesByCpu) {
    SummaryFixture f;
    // Ten processes compete for eight rows. idle.exe has no CPU figure and the nameless one has
    // the lowest, so these two must drop out.
    f.shown->processes = {process(300, "idle.exe", {}, 12 * MiB),
                          process(4, "", measured(0.5), 0),
                          process(7120, "build.exe", measured(97.3), 1536 * MiB)};
    for (std::uint32_t i = 0; i < 7; ++i) {
        f.shown->processes.push_back(process(1000 + i, "worker.exe", measured(10.0 + i), 64 * MiB));
    }
    f.shown->processes[0].workingSetBytes = {};
    const DrawList& frame = f.paint();
    const DrawCall* heading = frame.findText("TOP PROCESSES (CPU) - click Performance > Processes for the full list");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->rect, (RectF{180, 246, 1170, 268}));
    EXPECT_EQ(heading->slot, PaletteSlot::Accent);
    std::vector<std::string> rows;
    for (const std::string& text : frame.texts()) {
        if (text.find(" MiB  ") != std::string::npos) rows.push_back(text);
    }
    const std::vector<std::string> expected = {
        "  7120   97.3 %      1536.0 MiB  build.exe",  "  1006   16.0 %        64.0 MiB  worker.exe",
        "  1005   15.0 %        64.0 MiB  worker.exe", "  1004   14.0 %        64.0 MiB  worker.exe",
        "  1003   13.0 %        64.0 MiB  worker.exe", "  1002   12.0 %        64.0 MiB  worker.exe",
        "  1001   11.0 %        64.0 MiB  worker.exe", "  1000   10.0 %        64.0 MiB  worker.exe",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(frame.findText("  7120 ")->rect, (RectF{180, 272, 1170, 292}));

    // Only two left: the unmeasured one sorts last and keeps its place in the list.
    f.shown->processes.resize(2);
    const DrawList& few = f.paint();
    const DrawCall* unknown = few.findText("<unknown>");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->utf8(), "     4    0.5 %         0.0 MiB  <unknown>");
    const DrawCall* unmeasured = few.findText("idle.exe");
    // An unknown CPU figure shows as "--", while an unknown working set reads 0.0 MiB just like a
    // measured zero.
    EXPECT_EQ(unmeasured->utf8(), "   300    --          0.0 MiB  idle.exe");
    EXPECT_EQ(unmeasured->rect.top, 292);
    // Two rows end at 312; the heading follows 8 lower, and the line under it starts 26 below the
    // heading's top.
    EXPECT_EQ(few.findText("INSIGHTS - full list on the Insights page")->rect, (RectF{180, 320, 1170, 342}));
    EXPECT_EQ(few.findText("no active insights - the system looks calm")->rect, (RectF{180, 346, 1170, 366}));
}

TEST(SummaryPage, InsightExcerptShowsAtMostThreeCompactCards) {
    SummaryFixture f;
    f.activate(5);
    const DrawList& frame = f.paint();
    // No processes: the heading at 272 + 8, the cards from 306 on, 40 + 4 apart.
    EXPECT_EQ(frame.findText("INSIGHTS - full list")->rect.top, 280);
    const float tops[] = {306, 350, 394};
    for (int i = 0; i < 3; ++i) {
        const DrawCall* title = frame.findText("[Warning] title rule." + std::to_string(i));
        ASSERT_NE(title, nullptr) << i;
        EXPECT_EQ(title->rect, (RectF{180, tops[i], 1170, tops[i] + 20}));
        EXPECT_NE(frame.findText("    summary rule." + std::to_string(i)), nullptr);
    }
    EXPECT_EQ(frame.findText("rule.3"), nullptr);
    EXPECT_EQ(frame.findText("not on the summary"), nullptr);
    EXPECT_EQ(frame.findText("[suggested]"), nullptr);
    EXPECT_EQ(frame.findText("no active insights"), nullptr);
}

TEST(SummaryPage, ALongInsightStaysInsideTheWindow) {
    SummaryFixture f;
    Insight insight = makeInsight("process.launch:1:vantrel.exe", "process", InsightSeverity::Info, 0.7,
                                  "High CPU coincides with a recently started process",
                                  "The process vantrel.exe started within the last two minutes and CPU is currently "
                                  "at 100.0%. This is a correlation, not a proof of cause.");
    // The indent of 4 counts towards the 126. Up to "not a" the line has 124 characters, and "
    // proof" would make it 130, so the break comes before that word.
    f.insights.merge({insight}, f.wallTicks);
    const DrawList& frame = f.paint();
    const DrawCall* first = frame.findText("    The process vantrel.exe");
    ASSERT_NE(first, nullptr);
    // 990 wide holds 126 characters: the rest hangs under the first line.
    const DrawCall* second = frame.findText("    proof of cause.");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect.top, first->rect.top + 20);
    // Text from the whole frame is measured, the rail and status bar included, so an overlong line
    // anywhere fails with its own wording in the message.
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        EXPECT_LE(text->rect.left + textWidthDips(text->text.size(), text->style), 1180) << text->utf8();
    }
}

TEST(SummaryPage, ShortWindowsCutTheListsShort) {
    // B is the window height less 26. A row is drawn as long as the one before it ended within B -
    // 10, so the last may pass that limit, while a card has to start at B - 20 or above. At 352
    // the rows end at 292, 312 and 332: the third passes 316 and stops the list.
    struct Case {
        float windowHeight;
        std::size_t processRows;
        std::size_t insightCards;
    } cases[] = {
        {326, 1, 0},  // B 300: one row reaches 292 > 290; its heading at 300 leaves no room
        {352, 3, 0},  // B 326: rows to 332 > 316; the first card would start at 366 > 306
        {520, 8, 1},  // B 494: the first card at 466 fits, the second at 510 does not
        {760, 8, 3},
    };
    for (const Case& c : cases) {
        SummaryFixture f(1180, c.windowHeight);
        for (std::uint32_t i = 0; i < 8; ++i) f.shown->processes.push_back(process(10 + i, "p.exe", measured(1.0), 0));
        f.activate(5);
        const DrawList& frame = f.paint();
        std::size_t rows = 0;
        std::size_t cards = 0;
        for (const std::string& text : frame.texts()) {
            rows += text.find("p.exe") != std::string::npos;
            cards += text.rfind("[Warning]", 0) == 0;
        }
        EXPECT_EQ(rows, c.processRows) << c.windowHeight;
        EXPECT_EQ(cards, c.insightCards) << c.windowHeight;
        EXPECT_NE(frame.findText("INSIGHTS - full list"), nullptr) << c.windowHeight;
        // Five insights are active even when no card fits, so the line for an empty list must stay
        // away.
        EXPECT_EQ(frame.findText("no active insights"), nullptr) << c.windowHeight;
    }
}

}  // namespace
}  // namespace vtl
