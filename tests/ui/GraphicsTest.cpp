#include "ui/draw/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/draw/DrawList.h"

namespace vtl {
namespace {

using Kind = DrawCall::Kind;

TEST(DrawMeter, FillsTheShareOfTheTrack) {
    const RectF track{10, 20, 110, 30};
    struct Case {
        double fraction;
        float barRight;  // negative: no bar at all
    } cases[] = {
        {0.0, -1}, {-0.5, -1}, {std::numeric_limits<double>::quiet_NaN(), -1}, {0.25, 35}, {1.0, 110}, {3.0, 110},
    };
    for (const auto& c : cases) {
        DrawList recorder;
        DrawMeter(recorder, track, c.fraction, PaletteSlot::Warning);
        const auto fills = recorder.ofKind(Kind::FillRect);
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills[0]->rect, track);
        EXPECT_EQ(fills[0]->slot, PaletteSlot::Highlight);
        if (c.barRight < 0) {
            EXPECT_EQ(fills.size(), 1u) << c.fraction;
        } else {
            ASSERT_EQ(fills.size(), 2u) << c.fraction;
            EXPECT_EQ(fills[1]->rect, (RectF{10, 20, c.barRight, 30})) << c.fraction;
            EXPECT_EQ(fills[1]->slot, PaletteSlot::Warning);
        }
    }
}

TEST(DrawSparkline, OneSampleDrawsOnlyTheFrame) {
    DrawList recorder;
    DrawSparkline(recorder, {0, 0, 119, 50}, {42.0}, 100, PaletteSlot::Series);
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].kind, Kind::FillRect);
    EXPECT_EQ(recorder.calls()[0].slot, PaletteSlot::Background);
    EXPECT_EQ(recorder.calls()[1].kind, Kind::OutlineRect);
    EXPECT_EQ(recorder.calls()[1].slot, PaletteSlot::Border);
}

TEST(DrawSparkline, FullHistorySpansTheWidthOldestOnTheLeft) {
    DrawList recorder;
    std::deque<double> samples;
    for (int i = 0; i < 120; ++i) samples.push_back(i == 0 ? 0.0 : 100.0);
    DrawSparkline(recorder, {10, 0, 129, 50}, samples, 100, PaletteSlot::SeriesAlt);
    const auto lines = recorder.ofKind(Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const auto& points = lines[0]->points;
    ASSERT_EQ(points.size(), 120u);
    EXPECT_FLOAT_EQ(points.front().x, 10);
    EXPECT_FLOAT_EQ(points.front().y, 50);
    EXPECT_FLOAT_EQ(points.back().x, 129);
    EXPECT_FLOAT_EQ(points.back().y, 0);
    EXPECT_FLOAT_EQ(lines[0]->stroke, 1.2f);
    EXPECT_EQ(lines[0]->slot, PaletteSlot::SeriesAlt);
    // The line is stroked inside a clip of its own frame, so a backend that
    // strokes past the end points (Wine's) stays inside it.
    const auto& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].kind, Kind::PushClip);
    EXPECT_EQ(calls[2].rect, (RectF{10, 0, 129, 50}));
    EXPECT_EQ(calls[4].kind, Kind::PopClip);
}

TEST(DrawSparkline, ShortHistoryStartsPartWayAcrossAndClampsToTheScale) {
    DrawList recorder;
    DrawSparkline(recorder, {0, 0, 119, 100}, {-5.0, 50.0, 500.0}, 100, PaletteSlot::Series);
    const auto lines = recorder.ofKind(Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const auto& points = lines[0]->points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].x, 117);
    EXPECT_FLOAT_EQ(points[0].y, 100);
    EXPECT_FLOAT_EQ(points[1].y, 50);
    EXPECT_FLOAT_EQ(points[2].x, 119);
    EXPECT_FLOAT_EQ(points[2].y, 0);
}

}  // namespace
}  // namespace vtl
