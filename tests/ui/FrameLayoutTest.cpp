/*
 * Pins down three small pieces of the UI with exact numbers: the rectangles computed for a window
 * size, the frame counters and the theme colours. Layouts and palettes come back from one call and
 * are compared value by value. The counters are stateful: they are started, fed frames with
 * explicit nanosecond times, and publish their displayed figures when ticked, so no test depends
 * on a real clock.
 */
#include "ui/layout/FrameLayout.h"

#include <gtest/gtest.h>

#include "ui/draw/Palette.h"
#include "ui/frame/FrameStats.h"

namespace vtl {
namespace {

TEST(FrameLayout, PerformancePageOfTheDefaultWindow) {
    const FrameLayout layout = ComputeLayout(Page::Performance, 1180, 760);
    // The status bar takes the bottom 26 of 760, so the columns above it end at 734.
    EXPECT_EQ(layout.navRail, (RectF{0, 0, 170, 734}));
    EXPECT_EQ(layout.content, (RectF{360, 0, 1180, 734}));
    EXPECT_EQ(layout.perfRail, (RectF{170, 0, 360, 734}));
    EXPECT_EQ(layout.statusBar, (RectF{0, 734, 1180, 760}));
    EXPECT_EQ(layout.tabs[0], (RectF{8, 10, 162, 36}));
    // Tabs are 26 high and 30 apart, so the ninth starts at 10 + 8 * 30 = 250.
    EXPECT_EQ(layout.tabs[8], (RectF{8, 250, 162, 276}));
    EXPECT_EQ(layout.perfButtons[0], (RectF{176, 6, 354, 74}));
    // Buttons are 68 high with a gap of 6, so the eighth starts at 6 + 7 * 74 = 524.
    EXPECT_EQ(layout.perfButtons[7], (RectF{176, 524, 354, 592}));
    EXPECT_EQ(layout.historyPanel, (RectF{368, 488, 1172, 726}));
    EXPECT_EQ(layout.historyPlot, (RectF{424, 522, 1160, 702}));
    EXPECT_EQ(layout.historyRangeButtons[0], (RectF{948, 494, 998, 514}));
    EXPECT_EQ(layout.historyRangeButtons[3], (RectF{1116, 494, 1166, 514}));
}

TEST(FrameLayout, OtherPagesHaveNoPerformanceRectangles) {
    const FrameLayout layout = ComputeLayout(Page::Processes, 1180, 760);
    EXPECT_EQ(layout.content, (RectF{170, 0, 1180, 734}));
    EXPECT_EQ(layout.perfRail, RectF{});
    EXPECT_EQ(layout.perfButtons[3], RectF{});
    EXPECT_EQ(layout.historyPanel, RectF{});
    EXPECT_EQ(layout.historyPlot, RectF{});
    EXPECT_EQ(layout.historyRangeButtons[0], RectF{});
    EXPECT_EQ(layout.summaryCardCount, 0);
}

TEST(FrameStats, DroppedWhenAFrameOutlastsADisplayRefresh) {
    const struct {
        // Exactly 16 ms is still in time and one nanosecond more is not. A frame of 100 ms counts
        // once, not once for each refresh it missed.
        std::int64_t drawingNs;
        int dropped;
    } cases[] = {{16'000'000, 0}, {16'000'001, 1}, {100'000'000, 1}};
    for (const auto& c : cases) {
        FrameStats stats;
        stats.start(0);
        stats.frameEnded(5'000'000, 5'000'000 + c.drawingNs, {});
        EXPECT_EQ(stats.droppedFrames, c.dropped) << c.drawingNs;
        EXPECT_EQ(stats.framesBuilt, 1);
    }
}

TEST(FrameStats, TheFiguresShownChangeOnlyAtATickASecondApart) {
    FrameStats stats;
    stats.start(0);
    for (int i = 1; i <= 40; ++i) {
        const std::int64_t start = i * 20'000'000LL;
        // Frames 8, 16, 24, 32 and 40 are repairs of 4 commands and frame 1 is whole with 100: 6
        // presented, 100 + 5 * 4 = 120 commands. Every frame lasts 20 ms, so all 40 are dropped.
        const PresentResult result = i % 8 == 0 ? PresentResult{PresentResult::Kind::Repair, 4}
                                     : i == 1   ? PresentResult{PresentResult::Kind::Whole, 100}
                                                : PresentResult{};
        stats.frameEnded(start, start + 20'000'000, result);
    }
    stats.tick(500'000'000);
    EXPECT_EQ(stats.framesPerSecond, 0) << "half a second is too short to tell a rate";
    EXPECT_EQ(stats.shownDroppedFrames, 0);
    stats.tick(1'200'000'000);
    EXPECT_EQ(stats.framesPerSecond, 5) << "6 presented in 1.2 s";
    EXPECT_EQ(stats.shownDroppedFrames, 40);
    EXPECT_EQ(stats.framesPresented, 6);
    EXPECT_EQ(stats.wholeFrames, 1);
    EXPECT_EQ(stats.commandsReplayed, 120);
}

TEST(Palette, ThemesAsTabledAndUnknownIsGreen) {
    EXPECT_EQ(paletteFor(Theme::GreenPhosphor)[PaletteSlot::Background], colorFromRgb(0x0A140A));
    EXPECT_EQ(paletteFor(Theme::Amber)[PaletteSlot::Background], colorFromRgb(0x140D05));
    EXPECT_EQ(paletteFor(Theme::White)[PaletteSlot::Text], colorFromRgb(0x1A222B));
    EXPECT_EQ(paletteFor(Theme::Blue)[PaletteSlot::Border], colorFromRgb(0x1A2C44));
    EXPECT_EQ(paletteFor(Theme::Amber)[PaletteSlot::Critical], colorFromRgb(0xFF6A4D));
    // 7 names no theme, and the lookup must still return a usable palette.
    EXPECT_EQ(paletteFor(static_cast<Theme>(7))[PaletteSlot::Text], colorFromRgb(0x33FF66));
    const Color c = colorFromRgb(0x33FF00);
    EXPECT_FLOAT_EQ(c.r, 51.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

}  // namespace
}  // namespace vtl
