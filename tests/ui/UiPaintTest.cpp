#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/ProgramVersion.h"
#include "tests/support/UiFixture.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

TEST(UiPaint, WaitsForTheFirstSnapshotWithoutStatusBar) {
    UiFixture f;
    const DrawList& frame = f.paint();
    const DrawCall* waiting = frame.findText("Collecting initial snapshot...");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->rect, (RectF{190, 20, 1180, 60}));
    EXPECT_EQ(waiting->slot, PaletteSlot::TextDim);
    EXPECT_EQ(waiting->style, TextStyle::Body);
    // findText also matches part of a text, so this rules out the whole snapshot line of the
    // status bar.
    EXPECT_EQ(frame.findText("snapshot #"), nullptr);
    EXPECT_EQ(frame.framesEnded(), 1);
}

TEST(UiPaint, AFrameThatThrowsSendsNothingAndTheNextIsWhole) {
    UiFixture f;
    f.snapshot = testing::snapshotNumbered(7);
    f.paint();
    ASSERT_EQ(f.recorder->framesEnded(), 1);
    f.ui.state.navigation.page = Page::System;
    int asked = 0;
    // Painting the System page asks for the computer name, so this throws while the frame is being
    // built. It fails only on the first call, which lets the next paint succeed.
    f.ui.platform.computerName = [&asked]() -> std::string {
        if (++asked == 1) throw std::bad_alloc();
        return "desk-1";
    };
    // Empties the recorded calls but leaves the count of ended frames at 1, so both checks after
    // the throw speak of the failed frame alone.
    f.recorder->clear();
    EXPECT_THROW(f.paint(), std::bad_alloc);
    EXPECT_EQ(f.recorder->framesEnded(), 1) << "no half-built frame reached the window";
    EXPECT_TRUE(f.recorder->calls().empty());
    f.paint();
    EXPECT_EQ(f.recorder->framesEnded(), 2);
    ASSERT_FALSE(f.recorder->calls().empty());
    // Clear as the first call shows that nothing of the broken frame was left in front of the new
    // one.
    EXPECT_EQ(f.recorder->calls().front().kind, Kind::Clear) << "drawn whole";
    EXPECT_NE(f.recorder->findText("desk-1"), nullptr);
}

TEST(UiPaint, RailAndStatusBarOfOneFrame) {
    UiFixture f;
    auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(1234));
    snapshot->processes.resize(3);
    snapshot->services.resize(2);
    snapshot->sessions.resize(1);
    snapshot->processesStatus = snapshot->servicesStatus = snapshot->sessionsStatus = MetricStatus::Available;
    f.snapshot = snapshot;
    f.ui.state.navigation.page = Page::Processes;
    f.ui.KeyDown('T', true);  // amber
    const DrawList& frame = f.paint();

    const std::vector<std::string> expected = {
        "Summary", "Performance", "Processes", "Services", "Startup", "Users", "Insights", "System", "Search",
        "1-9: pages", "Ctrl+F: search", "T: tree  /: filter", "Space: pause", "F5: refresh", "Ctrl+T: theme",
        " snapshot #1234   3 processes   2 services   1 sessions", "" /* "Paused" while paused */,
        std::string("0 fps  0 dropped  v") + kProgramVersion + "  amber ",
    };
    // The rail and the status bar come first; the page follows them.
    const std::vector<std::string> texts = frame.texts();
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);

    const DrawCall* current = frame.findText("Processes");
    EXPECT_EQ(current->slot, PaletteSlot::Accent);
    // Inside the tab at 8, 70, 162, 96: in from its left edge and in its
    // middle from top to bottom.
    EXPECT_FLOAT_EQ(current->rect.left, 16);
    EXPECT_NEAR((current->rect.top + current->rect.bottom) / 2, 83, 1e-3f);
    EXPECT_EQ(frame.findText("Services")->slot, PaletteSlot::Text);
    const auto highlights = frame.ofKind(Kind::FillRect);
    int highlighted = 0;
    for (const DrawCall* fill : highlights) {
        if (fill->slot == PaletteSlot::Highlight) {
            ++highlighted;
            EXPECT_EQ(fill->rect, (RectF{8, 70, 162, 96}));
        }
    }
    EXPECT_EQ(highlighted, 1);
    EXPECT_EQ(frame.findText(" snapshot #")->rect, (RectF{8, 737, 620, 760}));
    EXPECT_EQ(frame.findText("fps")->rect, (RectF{820, 737, 1176, 760}));
    EXPECT_EQ(frame.findText("1-9")->rect, (RectF{8, 616, 162, 634}));
    EXPECT_EQ(frame.findText("/: filter")->rect, (RectF{8, 652, 162, 670}));
    EXPECT_EQ(frame.findText("Ctrl+T: theme")->rect, (RectF{8, 706, 162, 724}));
    EXPECT_EQ(frame.lastPalette()[PaletteSlot::Background], colorFromRgb(0x140D05));
}

TEST(UiPaint, StatusBarShowsTheFramesPresentedAsOfTheLastTick) {
    UiFixture f;
    f.ui.setUpdateIntervalMs(1000);
    f.snapshot = testing::snapshotNumbered(1);
    f.ui.Update();
    // The pointer moving over a still window for a second: a frame is built
    // for each move, and only those that changed pixels count.
    for (int i = 1; i <= 45; ++i) {
        f.steadyNs += 20'000'000;
        f.ui.PointerMove(20 + i, 400);  // over the rail, below its tabs
        f.ui.Update();
    }
    EXPECT_EQ(f.ui.renderer.stats.framesPresented, 1);
    EXPECT_EQ(f.ui.renderer.stats.framesBuilt, 46);
    f.snapshot = testing::snapshotNumbered(2);
    f.steadyNs += 100'000'000;
    f.ui.Update();  // the tick, a second after the first
    const DrawCall* stats = f.ui.renderer.frame().findText("fps");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->utf8(), std::string("1 fps  0 dropped  v") + kProgramVersion + "  green-phosphor ");
}

TEST(UiPaint, LiveHistoryEndsAtTheNewestSnapshotAndAPausedOneStays) {
    UiFixture f;
    f.snapshot = testing::snapshotNumbered(1);
    f.paint();
    // Half of the ten-minute window in 100 ns ticks. A window that ends at the newest snapshot has
    // its centre this far before it.
    const std::int64_t fiveMinutes = 300'000LL * 10'000;
    EXPECT_EQ(f.ui.state.historyView.historyCentre, f.wallTicks - fiveMinutes);
    const std::int64_t seen = f.wallTicks;
    f.wallTicks += 3'000'000;
    f.paint();
    EXPECT_EQ(f.ui.state.historyView.historyCentre, seen - fiveMinutes) << "no new data, no movement";
    f.snapshot = testing::snapshotNumbered(2);
    f.paint();
    EXPECT_EQ(f.ui.state.historyView.historyCentre, f.wallTicks - fiveMinutes);
    f.ui.state.historyView.historyLive = false;
    f.wallTicks += 50'000'000;
    f.snapshot = testing::snapshotNumbered(3);
    f.paint();
    // The clock went on by 50,000,000 ticks after the pause. Subtracting them gives the time of
    // snapshot 2, where the paused chart must remain.
    EXPECT_EQ(f.ui.state.historyView.historyCentre, f.wallTicks - 50'000'000 - fiveMinutes);
}

TEST(UiPaint, NothingIsDrawnWithoutATarget) {
    // Built without the fixture, so no backend is ever attached; both clocks stand at zero.
    Ui ui(UiClocks{[] { return std::int64_t{0}; }, [] { return std::int64_t{0}; }});
    ui.Paint();  // must not touch a backend that does not exist
    EXPECT_FALSE(ui.renderer.hasTarget());
    EXPECT_FALSE(ui.renderer.Initialize(nullptr, {}, Theme::Blue, {}));
}

}  // namespace
}  // namespace vtl
