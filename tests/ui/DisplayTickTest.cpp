/*
 * Checks a repeating display tick at two levels: a bare DisplayTick fed hand-picked times, then a
 * whole window driven through Update. In the window tests, publish replaces the fixture's snapshot
 * and updateAt moves the fake clock before calling Update, so nothing here sleeps or depends on
 * real time. What the window shows is then read back from the last frame's draw calls and the
 * count of frames built. Publishing alone therefore proves nothing; a tick, F5 or a resume has to
 * bring the snapshot onto the screen.
 */
#include "ui/frame/DisplayTick.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"

namespace vtl {
namespace {

using testing::UiFixture;

// Nanoseconds in a millisecond; the tests write times in milliseconds and multiply by this, since
// the tick and the fake clock count nanoseconds.
constexpr std::int64_t ms = 1'000'000;

TEST(DisplayTick, KeepsItsBeat) {
    struct Step {
        const char* what;
        std::int64_t atMs;
        bool take;           // a tick is taken at atMs (after checking due)
        bool due;            // due at atMs, before taking
        std::int64_t untilMs;  // nsUntilDue afterwards, in ms
    } steps[] = {
        {"the first tick is due at once", 0, true, true, 1000},
        {"not due within the interval", 999, false, false, 1},
        {"due on the beat", 1000, true, true, 1000},
        {"a late wake-up keeps the beat", 2030, true, true, 970},
        {"a refresh between beats leaves the beat alone", 2500, true, false, 500},
        {"due again on the beat", 3000, true, true, 1000},
        {"a whole beat missed starts again from now", 6500, true, true, 1000},
    };
    // One tick runs through all the steps, so their order matters. Taken at 2030, the next beat
    // stays at 3000, leaving 970. The refresh at 2500 leaves 3000 in place too, hence 500. At 6500
    // the beat of 4000 is more than an interval late, so counting restarts and the next beat is
    // 7500.
    DisplayTick tick(1000);
    for (const Step& step : steps) {
        // Asked before take, which moves the next beat and would change the answer.
        EXPECT_EQ(tick.due(step.atMs * ms), step.due) << step.what;
        if (step.take) tick.take(step.atMs * ms);
        EXPECT_EQ(tick.nsUntilDue(step.atMs * ms), step.untilMs * ms) << step.what;
    }
}

TEST(DisplayTick, PausedNothingFallsDue) {
    DisplayTick tick(250);
    tick.take(0);
    tick.setPaused(true);
    EXPECT_FALSE(tick.due(10'000 * ms));
    // The largest value stands for no deadline at all, so a caller must not add it to a time.
    EXPECT_EQ(tick.nsUntilDue(10'000 * ms), std::numeric_limits<std::int64_t>::max());
    tick.setPaused(false);
    // The beat set by take(0) passed at 250 ms, so lifting the pause makes it due immediately.
    EXPECT_TRUE(tick.due(10'000 * ms));
}

// A window at the default interval on the Summary page, driven as a shell
// drives it: Update after each event and whenever its wait runs out.
struct TickFixture : UiFixture {
    TickFixture() { ui.setUpdateIntervalMs(1000); }

    std::shared_ptr<const SystemSnapshot> publish(std::uint64_t sequence, double cpuPercent) {
        // Works on a copy, so the utilization can be changed while the rest stays as
        // snapshotNumbered made it.
        auto next = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(sequence));
        next->cpu.utilization = MetricValue<double>::of(cpuPercent);
        snapshot = next;
        return next;
    }
    // Sets the clock relative to the fixture's start and returns the wait Update asks for, in
    // milliseconds.
    int updateAt(std::int64_t atMs) {
        steadyNs = startNs + atMs * ms;
        return ui.Update();
    }
    std::string statusLine() const {
        const DrawCall* line = ui.renderer.frame().findText(" snapshot #");
        return line ? line->utf8() : "";
    }
    std::int64_t built() const { return ui.renderer.stats.framesBuilt; }

    // Initialized after the UiFixture base, so it captures the clock's starting value before a
    // test moves it.
    const std::int64_t startNs = steadyNs;
};

TEST(DisplayTickWindow, TicksShowTheNewestSnapshotAndNothingChangesBetweenThem) {
    TickFixture f;
    EXPECT_EQ(f.updateAt(0), 100) << "before the first snapshot the window looks again soon";
    ASSERT_NE(f.ui.renderer.frame().findText("Collecting initial snapshot..."), nullptr);

    f.publish(1, 3.0);
    EXPECT_EQ(f.updateAt(40), 1000) << "the first snapshot shows at once, then the beat starts";
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 1u);
    EXPECT_NE(f.ui.renderer.frame().findText("3.0 %"), nullptr);

    // Sampling goes on five times a second; the window holds still.
    const std::int64_t builtAtTick = f.built();
    // The beat began at 40, so the next is at 1040. Snapshot 2 arrives at 240 and leaves 800 to
    // wait; snapshot 5 arrives at 840 and leaves 200.
    for (std::uint64_t sequence = 2; sequence <= 5; ++sequence) {
        f.publish(sequence, 3.0 + static_cast<double>(sequence));
        const int wait = f.updateAt(40 + 200 * static_cast<std::int64_t>(sequence - 1));
        EXPECT_EQ(wait, 1000 - 200 * static_cast<int>(sequence - 1)) << sequence;
    }
    EXPECT_EQ(f.built(), builtAtTick) << "no frame between ticks";
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 1u);

    f.updateAt(1040);
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 5u) << "a tick takes the newest, skipping those between";
    // Snapshot 5 was published with 3.0 + 5, which gives the 8.0 looked for.
    EXPECT_NE(f.ui.renderer.frame().findText("8.0 %"), nullptr) << "the card shows a measured value";
    EXPECT_EQ(f.built(), builtAtTick + 1);

    // The frame rate shown settles at the one frame a tick presents.
    f.updateAt(2040);
    // Counted after the tick at 2040, so a frame built there for a changed rate is not held
    // against the tick at 3040.
    const std::int64_t settled = f.built();
    f.updateAt(3040);
    EXPECT_EQ(f.built(), settled) << "a tick with nothing new builds nothing";
    EXPECT_NE(f.ui.renderer.frame().findText("1 fps"), nullptr);
}

TEST(DisplayTickWindow, InputIsDrawnAtOnceFromTheSnapshotShown) {
    TickFixture f;
    f.publish(1, 3.0);
    f.updateAt(0);
    f.publish(2, 50.0);
    const std::int64_t before = f.built();
    // 300 ms is well short of the beat at 1000, so a new frame can come from the key but not from
    // a tick.
    f.steadyNs += 300 * ms;
    f.ui.KeyDown(keys::Digit1 + 2, false);  // 3: Processes
    f.ui.Update();
    EXPECT_EQ(f.built(), before + 1) << "the key is drawn in the same call";
    EXPECT_NE(f.ui.renderer.frame().findText("Processes"), nullptr);
    // rfind with position 0 tests for a prefix, and the space after the 1 keeps #10 and the like
    // from matching.
    EXPECT_EQ(f.statusLine().rfind(" snapshot #1 ", 0), 0u) << "input brings no newer snapshot: " << f.statusLine();
}

TEST(DisplayTickWindow, PausedTheSamePictureStaysAndF5TakesOneTick) {
    TickFixture f;
    f.publish(1, 3.0);
    f.updateAt(0);
    f.ui.KeyDown(keys::Space, false);
    f.ui.Update();
    ASSERT_TRUE(f.ui.paused());
    const DrawCall* paused = f.ui.renderer.frame().findText("Paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->slot, PaletteSlot::Accent);

    f.publish(2, 40.0);
    // Read after the frame that drew the paused state, so that one is not counted.
    const std::int64_t built = f.built();
    for (std::int64_t at = 1000; at <= 5000; at += 1000) f.updateAt(at);
    EXPECT_EQ(f.built(), built) << "paused, no tick shows anything new";
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 1u);

    // Navigation and the pointer still work on the paused picture.
    f.ui.KeyDown(keys::Digit1 + 1, false);
    f.ui.Update();
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 1u);

    f.publish(3, 60.0);
    // The clock still stands at 5000 and the window is still paused, which leaves F5 as the cause
    // of the newer snapshot.
    f.ui.KeyDown(keys::F5, false);
    f.ui.Update();
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 3u) << "F5 takes one tick, paused or not";
    EXPECT_TRUE(f.ui.paused());

    f.publish(4, 70.0);
    f.ui.KeyDown(keys::Pause, false);
    f.ui.Update();
    EXPECT_FALSE(f.ui.paused());
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 4u) << "resumed, the newest shows at once";
    EXPECT_EQ(f.ui.renderer.frame().findText("Paused"), nullptr);
}

TEST(DisplayTickWindow, SpaceTypesWhereATextFieldHasTheKeyboard) {
    TickFixture f;
    f.publish(1, 3.0);
    f.updateAt(0);
    const struct {
        const char* where;
        Page page;
        bool filterFocused;
        bool pauses;
    } cases[] = {
        {"Summary", Page::Summary, false, true},
        {"Processes, filter idle", Page::Processes, false, true},
        {"Processes, filter typing", Page::Processes, true, false},
        {"Search box", Page::Search, false, false},
    };
    for (const auto& c : cases) {
        f.ui.state.navigation.page = c.page;
        f.ui.state.processTable.filter.focused = c.filterFocused;
        f.ui.KeyDown(keys::Space, false);
        EXPECT_EQ(f.ui.paused(), c.pauses) << c.where;
        // Undoes the pause so the next case starts running; otherwise its Space would resume
        // instead.
        if (f.ui.paused()) f.ui.KeyDown(keys::Space, false);
    }
}

TEST(DisplayTickWindow, InsightsShownAreTheTicksOwn) {
    TickFixture f;
    f.publish(1, 3.0);
    f.updateAt(0);
    f.ui.state.navigation.page = Page::Insights;
    f.insights.merge({makeInsight("disk.busy", "disk", InsightSeverity::Warning, 1.0, "Disk busy", "A disk is busy")},
                     1);
    // Gives Update some input to handle while the clock stays at 0, before the next beat.
    f.ui.PointerMove(400, 300);
    f.ui.Update();
    EXPECT_EQ(f.ui.renderer.frame().findText("Disk busy"), nullptr) << "found after the tick: not shown before the next";
    f.publish(2, 3.0);
    f.updateAt(1000);
    EXPECT_NE(f.ui.renderer.frame().findText("Disk busy"), nullptr);
}

TEST(DisplayTickWindow, TheIntervalSetsTheBeat) {
    TickFixture f;
    // Replaces the fixture's 1000 before the first tick; with the old interval nothing would be
    // due at 250.
    f.ui.setUpdateIntervalMs(250);
    f.publish(1, 3.0);
    EXPECT_EQ(f.updateAt(0), 250);
    f.publish(2, 4.0);
    f.updateAt(250);
    EXPECT_EQ(f.ui.shownSnapshot()->sequence, 2u);
}

TEST(DisplayTickWindow, AFrameWaitsWhileTheWindowCannotBeSeen) {
    TickFixture f;
    f.publish(1, 3.0);
    f.updateAt(0);
    f.recorder->setVisible(false);
    f.publish(2, 5.0);
    const std::int64_t built = f.built();
    f.updateAt(1000);
    EXPECT_EQ(f.built(), built);
    f.recorder->setVisible(true);
    // The beat at 1000 passed while hidden, and this call falls between beats.
    f.updateAt(1100);
    EXPECT_EQ(f.built(), built + 1) << "shown again, the waiting frame is drawn without waiting for a tick";
    EXPECT_EQ(f.ui.renderer.frame().calls().front().kind, DrawCall::Kind::Clear);
}

}  // namespace
}  // namespace vtl
