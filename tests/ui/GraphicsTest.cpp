/*
 * Checks the drawing helpers by recording their calls in a DrawList and reading back kinds,
 * rectangles, colours and points, so nothing needs a real display. Meters and sparklines are tried
 * with values off their scale and with too few samples, and labels with outlines of several
 * heights. The last test paints the Performance page through the UI and holds its labels to the
 * same centring rule as the helper.
 */
#include "ui/draw/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/support/UiFixture.h"
#include "ui/draw/DrawList.h"
#include "ui/draw/TextMetrics.h"
#include "ui/layout/Pages.h"

namespace vtl {
namespace {

using Kind = DrawCall::Kind;

TEST(DrawMeter, FillsTheShareOfTheTrack) {
    const RectF track{10, 20, 110, 30};
    // A quarter of the track's 100 ends at 10 + 25 = 35, and 3.0 stops at the track's end. Zero,
    // negative and NaN fractions draw the track alone, not a bar of no width.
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
    // A line needs two points, so neither the polyline nor its clip is recorded.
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
    // 120 samples leave 119 gaps over a width of 119, so each step is one DIP. The single 0 at the
    // front lands at the bottom left, which shows both the direction of time and that y grows
    // downwards.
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
    // Samples keep the spacing of a full history and end at the right edge, so three of them start
    // at 119 - 2 = 117. Off the scale, -5 is drawn as 0 at y 100 and 500 as 100 at y 0.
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

// A label's rectangle is one line of its style, in the middle of its outline.
void expectCentredIn(const DrawCall& label, const RectF& outline, float inset) {
    EXPECT_FLOAT_EQ(label.rect.left, outline.left + inset) << label.utf8();
    EXPECT_NEAR(label.rect.height(), lineHeightDips(label.style), 1e-3f) << label.utf8();
    EXPECT_NEAR(label.rect.top - outline.top, outline.bottom - label.rect.bottom, 1e-3f) << label.utf8();
    // Equal gaps alone would also hold for a label as tall as its outline, so the top must be
    // clear by more than 1 DIP.
    EXPECT_GT(label.rect.top, outline.top + 1) << label.utf8() << " sits on the outline's top edge";
}

TEST(DrawLabel, SitsInTheMiddleOfOutlinesOfAnyHeight) {
    struct Case {
        RectF outline;
        TextStyle style;
    } cases[] = {
        {{8, 10, 162, 36}, TextStyle::Body},      // a navigation tab
        {{948, 494, 998, 514}, TextStyle::Small}, // a history range button
        {{0, 0, 120, 32}, TextStyle::Body},       // a dialog button
        {{0, 0, 200, 40}, TextStyle::Heading},
    };
    // The same text and inset in every case, so only the outline and the style's line height vary.
    for (const Case& c : cases) {
        DrawList recorder;
        DrawLabel(recorder, u"Confirm", c.outline, 6, c.style, PaletteSlot::Critical);
        const auto texts = recorder.ofKind(Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->style, c.style);
        EXPECT_EQ(texts[0]->slot, PaletteSlot::Critical);
        expectCentredIn(*texts[0], c.outline, 6);
    }
}

TEST(DrawLabel, TabAndRangeButtonLabelsOfThePerformancePageAreCentred) {
    testing::UiFixture f;
    f.snapshot = testing::snapshotNumbered(1);
    f.ui.state.navigation.page = Page::Performance;
    const DrawList& frame = f.paint();
    const FrameLayout& layout = f.ui.state.layout;
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        // The tab at index i belongs to the page with that value, so the order of the enum and of
        // the tabs must stay the same.
        const DrawCall* label = frame.findText(pageLabel(static_cast<Page>(i)));
        ASSERT_NE(label, nullptr) << i;
        expectCentredIn(*label, layout.tabs[i], 8);
    }
    const char* ranges[] = {"10m", "1h", "6h", "24h"};
    for (std::size_t j = 0; j < layout.historyRangeButtons.size(); ++j) {
        const auto labels = frame.ofKind(Kind::Text);
        // Compares the whole text, because findText also accepts a match inside a longer string
        // and could return some other label containing "1h".
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](const DrawCall* call) { return call->utf8() == ranges[j]; });
        ASSERT_NE(label, labels.end()) << ranges[j];
        // Range buttons inset their labels by 6 where tabs use 8.
        expectCentredIn(**label, layout.historyRangeButtons[j], 6);
    }
}

}  // namespace
}  // namespace vtl
