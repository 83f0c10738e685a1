/*
 * Checks that presenting a frame sends the window only what differs from the frame shown before,
 * and that the result looks the same as drawing everything. Frames are lists of draw calls
 * replayed into the presenter, and the window is itself a recording list, so tests read back what
 * was sent. The later tests cover the damage arithmetic beneath this, then the whole UI painting
 * through it. Tests clear the recorder between two frames so that only the second one's calls
 * remain.
 */
#include "ui/frame/FramePresenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/support/UiFixture.h"
#include "ui/draw/DrawDamage.h"

namespace vtl {
namespace {

using Kind = DrawCall::Kind;
using PresentKind = PresentResult::Kind;

// Cells of a small window, each holding a number for whatever covered it
// last, so a repaired frame can be compared with the same frame drawn whole.
// A call covers the cells whose centres lie in its bounds.
class Raster {
public:
    static constexpr int width = 120;
    static constexpr int height = 80;

    // Paints over what the cells already hold, in call order, so applying two frames in turn
    // behaves like a window that keeps its pixels. Clip calls paint nothing themselves: callBounds
    // has already cut the bounds of the calls between them.
    void apply(const std::vector<DrawCall>& calls) {
        const std::vector<RectF> bounds = callBounds(calls, {0, 0, width, height});
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].kind == Kind::PushClip || calls[i].kind == Kind::PopClip) continue;
            cover(bounds[i], valueOf(calls[i]));
        }
    }

    friend bool operator==(const Raster&, const Raster&) = default;

private:
    // The background, cleared or filled, is one colour.
    static int valueOf(const DrawCall& call) {
        // A repair wipes its area with a background fill while a whole frame starts with a clear.
        // Both must give the same value, or equal pictures would compare as different.
        if (call.kind == Kind::Clear || (call.kind == Kind::FillRect && call.slot == PaletteSlot::Background)) return 0;
        // The value lies in 1..1000, so drawn content never equals the background's 0. It depends
        // on the text, the top left corner and the kind, so a moved or retyped call leaves another
        // number.
        return static_cast<int>(std::hash<std::string>{}(call.utf8() + std::to_string(call.rect.left) +
                                                          std::to_string(call.rect.top) +
                                                          std::to_string(static_cast<int>(call.kind))) %
                                1000) + 1;
    }

    void cover(const RectF& rect, int value) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                // Half open on the right and bottom, so two rectangles sharing an edge never both
                // claim a cell.
                if (rect.left <= cx && cx < rect.right && rect.top <= cy && cy < rect.bottom) {
                    cells_[static_cast<std::size_t>(y * width + x)] = value;
                }
            }
        }
    }

    std::array<int, width * height> cells_{};
};

// A presenter and the window it presents to, with helpers to build frames.
struct PresenterFixture {
    FramePresenter presenter;
    DrawList window{Raster::width, Raster::height};
    Palette palette = paletteFor(Theme::GreenPhosphor);

    // Runs one full frame in the order the presenter needs: take its list, begin, record, end,
    // then present. The frame always begins as a cleared whole one; how much of it reaches the
    // window is the presenter's decision.
    PresentResult present(const std::vector<DrawCall>& calls) {
        DrawList& frame = presenter.startFrame();
        frame.beginFrame(palette, FrameStart::Clear, {0, 0, Raster::width, Raster::height});
        for (const DrawCall& call : calls) replay(call, frame);
        frame.endFrame();
        return presenter.present(window, palette);
    }
};

DrawCall text(std::u16string content, RectF rect) {
    DrawCall call;
    call.kind = Kind::Text;
    call.text = std::move(content);
    call.rect = rect;
    call.slot = PaletteSlot::Text;
    return call;
}

DrawCall fill(RectF rect, PaletteSlot slot) {
    DrawCall call;
    call.kind = Kind::FillRect;
    call.rect = rect;
    call.slot = slot;
    return call;
}

// Each clip in a frame needs its unclip after the calls it holds, because a clip left open would
// also cut the bounds of everything that follows.
DrawCall clip(RectF rect) {
    DrawCall call;
    call.kind = Kind::PushClip;
    call.rect = rect;
    return call;
}

DrawCall unclip() {
    DrawCall call;
    call.kind = Kind::PopClip;
    return call;
}

// Four calls in a fixed order that the tests index: 0 the top panel, 1 its text, 2 the status
// bar's fill, 3 the snapshot text. Only the last depends on the argument, so two numbers give
// frames of equal length and kinds that differ in one call.
std::vector<DrawCall> statusBarFrame(std::u16string number) {
    return {fill({0, 0, 120, 50}, PaletteSlot::Panel), text(u"CPU 3%", {4, 4, 60, 20}),
            fill({0, 60, 120, 80}, PaletteSlot::Panel), text(u"snapshot #" + number, {4, 62, 60, 80})};
}

TEST(FramePresenter, TheSameFrameAgainSendsNothing) {
    PresenterFixture f;
    EXPECT_EQ(f.present(statusBarFrame(u"1")).kind, PresentKind::Whole);
    f.window.clear();
    const PresentResult again = f.present(statusBarFrame(u"1"));
    EXPECT_EQ(again.kind, PresentKind::Nothing);
    EXPECT_EQ(again.commandsReplayed, 0u);
    EXPECT_TRUE(f.window.calls().empty());
    // The count of ended frames survives clear(), so 1 is the first frame alone: the second opened
    // none.
    EXPECT_EQ(f.window.framesEnded(), 1);
}

TEST(FramePresenter, AChangedTextRepairsOnlyWhatItCovers) {
    PresenterFixture f;
    f.present(statusBarFrame(u"1"));
    f.window.clear();
    const PresentResult repaired = f.present(statusBarFrame(u"2"));
    EXPECT_EQ(repaired.kind, PresentKind::Repair);
    // The bar's fill and the new text; the top panel and its text stay.
    EXPECT_EQ(repaired.commandsReplayed, 2u);
    const auto& calls = f.window.calls();
    // Two replayed commands become five calls, since the clip, the background fill and the unclip
    // around them are not counted as replayed.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::PushClip);
    EXPECT_GE(calls[0].rect.top, 59) << "the repair stays in the status bar";
    EXPECT_GT(calls[0].rect.right, 60) << "text is not cut at its rectangle: the repair reaches past it";
    EXPECT_EQ(calls[1].slot, PaletteSlot::Background) << "cleared before drawing again";
    EXPECT_EQ(calls[2].slot, PaletteSlot::Panel);
    EXPECT_EQ(calls[3].utf8(), "snapshot #2");
    EXPECT_EQ(calls[4].kind, Kind::PopClip);
    ASSERT_EQ(f.window.frameAreas().size(), 1u);
    EXPECT_EQ(f.window.frameAreas()[0], calls[0].rect) << "the window shows again just what was repaired";
}

TEST(FramePresenter, EachRepairIsAFrameOfItsOwn) {
    PresenterFixture f;
    std::vector<DrawCall> calls = statusBarFrame(u"1");
    f.present(calls);
    calls[1].text = u"CPU 4%";
    calls[3].text = u"snapshot #2";
    f.window.clear();
    EXPECT_EQ(f.present(calls).kind, PresentKind::Repair);
    ASSERT_EQ(f.window.frameAreas().size(), 2u);
    // One whole frame and two repairs, as clear() keeps the count.
    EXPECT_EQ(f.window.framesEnded(), 3);
    EXPECT_FALSE(overlaps(f.window.frameAreas()[0], f.window.frameAreas()[1]));
}

TEST(FramePresenter, RepairsFallOnTheWindowsWholePixels) {
    PresenterFixture f;
    // At 1.5 pixels per DIP, whole pixels lie at multiples of 2/3 DIP. The text's left edge less
    // its margin is 5.3 - 2 = 3.3 DIPs or 4.95 pixels, so the repair has to start at pixel 4,
    // about 2.67 DIPs.
    f.window.setPixelsPerDip(1.5f);
    std::vector<DrawCall> calls = statusBarFrame(u"1");
    calls[3].rect = {5.3f, 63.2f, 60, 79.1f};
    f.present(calls);
    calls[3].text = u"snapshot #2";
    f.window.clear();
    ASSERT_EQ(f.present(calls).kind, PresentKind::Repair);
    ASSERT_EQ(f.window.frameAreas().size(), 1u);
    const RectF area = f.window.frameAreas()[0];
    for (float edge : {area.left, area.top, area.right, area.bottom}) {
        EXPECT_NEAR(edge * 1.5f, std::round(edge * 1.5f), 1e-3f) << edge;
    }
    EXPECT_LE(area.left, 5.3f - 2) << "the text's anti-aliased margin is inside";
}

// Each case shows one frame, changes a single thing in the calls, the palette, the window or the
// presenter, and shows the next. In the last case the top panel grows to 120 x 58 of the window's
// 120 x 80, about 73 % of it.
TEST(FramePresenter, EachKindOfChangeThatCannotBeRepairedDrawsWhole) {
    struct Case {
        const char* name;
        std::function<void(PresenterFixture&, std::vector<DrawCall>&)> change;
    } cases[] = {
        {"one command more", [](PresenterFixture&, std::vector<DrawCall>& calls) { calls.push_back(calls[1]); }},
        {"a command of another kind",
         [](PresenterFixture&, std::vector<DrawCall>& calls) { calls[1] = fill({4, 4, 60, 20}, PaletteSlot::Text); }},
        {"another theme",
         [](PresenterFixture& f, std::vector<DrawCall>&) { f.palette = paletteFor(Theme::Amber); }},
        {"another size", [](PresenterFixture& f, std::vector<DrawCall>&) { f.window.resize(100, 80); }},
        {"pixels lost", [](PresenterFixture& f, std::vector<DrawCall>&) { f.presenter.forgetShown(); }},
        {"most of the window changed",
         [](PresenterFixture&, std::vector<DrawCall>& calls) { calls[0].rect.bottom = 58; }},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so a changed theme or size cannot carry over and cause
        // the next whole frame.
        PresenterFixture f;
        std::vector<DrawCall> calls = statusBarFrame(u"1");
        f.present(calls);
        c.change(f, calls);
        f.window.clear();
        EXPECT_EQ(f.present(calls).kind, PresentKind::Whole) << c.name;
        ASSERT_FALSE(f.window.calls().empty()) << c.name;
        EXPECT_EQ(f.window.calls().front().kind, Kind::Clear) << c.name;
    }
}

TEST(FramePresenter, ACallHiddenByItsClipRepairsNothing) {
    PresenterFixture f;
    // The text starts at 70, and even with its margin of 2 it stays right of the clip's edge at
    // 50. Its bounds are empty before and after, so the changed letter damages nothing.
    std::vector<DrawCall> calls = {clip({0, 0, 50, 40}), text(u"a", {70, 10, 90, 30}), unclip()};
    f.present(calls);
    calls[1].text = u"b";
    f.window.clear();
    EXPECT_EQ(f.present(calls).kind, PresentKind::Nothing);
}

// Random frames changed in random places: the window repaired over the old
// frame must hold exactly what the new frame drawn whole holds.
TEST(FramePresenter, RepairedFramesMatchWholeFrames) {
    // A fixed seed gives the same rounds on every run, so the round number in a failure is enough
    // to find it again.
    std::mt19937 random(20261216);
    auto coordinate = [&](int limit) { return static_cast<float>(random() % static_cast<unsigned>(limit)); };
    auto randomRect = [&] {
        const float left = coordinate(110), top = coordinate(70);
        // Sizes run from 1 to 40 by 1 to 20, so no rectangle is empty, while some reach past the
        // window, as 109 + 40 = 149 does past 120.
        return RectF{left, top, left + 1 + coordinate(40), top + 1 + coordinate(20)};
    };
    auto randomCall = [&](Kind kind) {
        // Five letters only, so equal texts turn up often. A quarter of the fills use the
        // background colour, which lets later calls erase earlier ones.
        DrawCall call = kind == Kind::Text ? text(u"t" + std::u16string(1, static_cast<char16_t>(u'a' + random() % 5)), randomRect())
                                           : fill(randomRect(), random() % 4 == 0 ? PaletteSlot::Background
                                                                                  : PaletteSlot::Panel);
        if (kind == Kind::Text) call.style = static_cast<TextStyle>(random() % 3);
        return call;
    };
    int repairs = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<DrawCall> before;
        const int count = 3 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Clips are added as a complete triple, so every random frame stays balanced.
            if (random() % 6 == 0) {
                before.push_back(clip(randomRect()));
                before.push_back(randomCall(Kind::Text));
                before.push_back(unclip());
            } else {
                before.push_back(randomCall(random() % 2 ? Kind::Text : Kind::FillRect));
            }
        }
        std::vector<DrawCall> after = before;
        for (int changes = 1 + static_cast<int>(random() % 3); changes > 0; --changes) {
            DrawCall& changed = after[random() % after.size()];
            // Calls are never added, removed or given another kind, since that would force a whole
            // frame. An unclip has no rectangle to move, so drawing one uses up the change, and a
            // round may end with nothing changed.
            if (changed.kind == Kind::PopClip) continue;
            changed.rect = randomRect();
            if (changed.kind == Kind::Text) changed.text += u"x";
        }

        PresenterFixture f;
        f.present(before);
        Raster window;
        // The raster takes the first frame, then only what the second present sends. Clearing the
        // recorder in between keeps the first frame from being applied twice.
        window.apply(f.window.calls());
        f.window.clear();
        if (f.present(after).kind == PresentKind::Repair) ++repairs;
        window.apply(f.window.calls());

        Raster whole;
        whole.apply({DrawCall{}});
        whole.apply(after);
        ASSERT_TRUE(window == whole) << "round " << round;
    }
    // Whole frames would match trivially, so without this the test could pass while repairing
    // nothing.
    EXPECT_GT(repairs, 50) << "the rounds exercise repairs, not only whole frames";
}

TEST(DrawDamage, MergesOverlapsAndJoinsTheCheapestPairsDownToTheLimit) {
    // The first two overlap and become 0..15 square. Four areas remain for a limit of two: joining
    // the right-hand pair adds 10 x 10 = 100 of unchanged area, and joining the left-hand pair
    // then adds far less than any join across the gap. The edge at 10.4 grows to 11.
    const std::vector<RectF> merged = mergeDamage(
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {100, 0, 110, 10}, {100, 20, 110, 30}, {0, 50, 10.4f, 60}, {3, 3, 3, 9}},
        2, 1);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], (RectF{0, 0, 15, 60})) << "the nearer pair joined, the empty one dropped, edges whole";
    EXPECT_EQ(merged[1], (RectF{100, 0, 110, 30}));
}

TEST(DrawDamage, EdgesLandOnWholePixelsAtTheDisplaysScale) {
    // In pixels the left edge is 4.5 and goes down to 4, and the bottom is 14.25 and goes up to
    // 15, or 10 DIPs. Edges move outward, always by less than one pixel.
    const std::vector<RectF> merged = mergeDamage({{3, 3.2f, 7, 9.5f}}, 6, 1.5f);
    ASSERT_EQ(merged.size(), 1u);
    for (float edge : {merged[0].left, merged[0].top, merged[0].right, merged[0].bottom}) {
        EXPECT_FLOAT_EQ(edge * 1.5f, std::round(edge * 1.5f)) << edge;
    }
    EXPECT_LE(merged[0].left, 3);
    EXPECT_GT(merged[0].left, 3 - 1 / 1.5f);
    EXPECT_GE(merged[0].bottom, 9.5f);
    EXPECT_LT(merged[0].bottom, 9.5f + 1 / 1.5f);
}

TEST(DrawDamage, BoundsFollowStrokeTextAndClips) {
    DrawCall line;
    line.kind = Kind::Line;
    line.rect = {50, 40, 10, 20};  // drawn right to left
    line.stroke = 2;
    DrawCall heading = text(u"CPU", {10, 10, 40, 12});
    heading.style = TextStyle::Heading;
    const std::vector<DrawCall> calls = {line, heading, clip({0, 0, 30, 100}), text(u"x", {20, 50, 25, 60}),
                                         unclip(), text(u"y", {20, 70, 25, 80})};
    const std::vector<RectF> bounds = callBounds(calls, {0, 0, 200, 100});
    // Half the stroke and a margin of 1 add 2 on each side, after the reversed ends are put in
    // order.
    EXPECT_EQ(bounds[0], (RectF{8, 18, 52, 42}));
    EXPECT_EQ(bounds[1], (RectF{8, 8, 87, 42})) << "three characters of 20 DIP text, a line below its short rectangle";
    // One body character would reach 20 + 16.25 + 2 = 38.25, as the last text does, but the clip
    // ends at 30.
    EXPECT_EQ(bounds[3], (RectF{18, 48, 30, 71.5f})) << "cut to the clip";
    EXPECT_EQ(bounds[5], (RectF{18, 68, 38.25f, 91.5f})) << "the clip is gone again";
}

TEST(DrawDamage, APolylineReachesAsFarAsAMitredCornerCan) {
    // The stroke is 3, so a corner reaches 1.5 over the sine of half its angle, at most ten times
    // 1.5 = 15. The last 1 taken off each expected top is the margin. At the right angle the mitre
    // points diagonally, and its upward part is just 1.5.
    struct Case {
        const char* name;
        std::vector<PointF> points;
        float top;  // of the bounds; the sides stay at half a stroke from the points
    } cases[] = {
        // Half a stroke over sin(7.1 degrees) above the peak: 12.1 DIPs.
        {"a sharp peak", {{40, 100}, {50, 20}, {60, 100}}, 20 - 12.093f - 1},
        {"a right angle stays within half a stroke", {{40, 100}, {40, 20}, {60, 20}}, 20 - 1.5f - 1},
        {"a bend of 52 degrees", {{40, 100}, {50, 20}, {60, 30}}, 16.771f - 1},
        {"a line doubling back stops at the limit", {{50, 100}, {50, 20}, {50, 100}}, 20 - 15 - 1},
        {"a straight line", {{40, 100}, {50, 20}, {60, -60}}, -60 - 1.5f - 1},
    };
    for (const Case& c : cases) {
        DrawCall line;
        line.kind = Kind::Polyline;
        line.points = c.points;
        line.stroke = 3;
        // The surrounding area is larger than any of the shapes, so it cuts none of the bounds.
        const RectF bounds = callBounds(std::vector<DrawCall>{line}, {-100, -100, 200, 200})[0];
        EXPECT_NEAR(bounds.top, c.top, 0.01f) << c.name;
        // The lowest points all lie at 100 and are plain ends: 100 + 1.5 + 1.
        EXPECT_NEAR(bounds.bottom, 102.5f, 0.01f) << c.name;
    }
}

TEST(UiFrames, AStillWindowSendsNothingAndANewSnapshotAFewCommands) {
    testing::UiFixture f;
    f.snapshot = testing::snapshotNumbered(1);
    f.ui.state.navigation.page = Page::Processes;
    f.paint();
    // The counter runs over all frames, so the repair's share is found by subtracting this.
    const std::int64_t wholeCommands = f.ui.renderer.stats.commandsReplayed;
    f.recorder->clear();
    f.steadyNs += 16'000'000;
    f.paint();
    EXPECT_TRUE(f.recorder->calls().empty());
    f.snapshot = testing::snapshotNumbered(2);
    f.steadyNs += 16'000'000;
    f.paint();
    EXPECT_NE(f.recorder->findText(" snapshot #2"), nullptr);
    const std::int64_t repairCommands = f.ui.renderer.stats.commandsReplayed - wholeCommands;
    EXPECT_GT(repairCommands, 0);
    EXPECT_LE(repairCommands, 6) << "the status bar's text, not the window";
    EXPECT_EQ(f.ui.renderer.stats.wholeFrames, 1);
}

TEST(UiFrames, NothingIsBuiltWhileHiddenAndTheFirstFrameSeenIsWhole) {
    testing::UiFixture f;
    f.snapshot = testing::snapshotNumbered(1);
    f.paint();
    f.recorder->setVisible(false);
    f.recorder->clear();
    f.snapshot = testing::snapshotNumbered(2);
    // The new snapshot is waiting all this time, so it is the hidden window, not a lack of
    // changes, that keeps these paints from sending anything.
    for (int i = 0; i < 60; ++i) f.paint();
    EXPECT_TRUE(f.recorder->calls().empty());
    EXPECT_EQ(f.ui.renderer.stats.framesPresented, 1);
    f.recorder->setVisible(true);
    f.paint();
    ASSERT_FALSE(f.recorder->calls().empty());
    EXPECT_EQ(f.recorder->calls().front().kind, Kind::Clear);
    // The first frame and this one. What was shown before hiding is not relied on, so no repair is
    // tried.
    EXPECT_EQ(f.ui.renderer.stats.wholeFrames, 2);
}

}  // namespace
}  // namespace vtl
