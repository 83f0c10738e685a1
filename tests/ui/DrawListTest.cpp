#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/draw/DrawList.h"

namespace vtl {
namespace {

using Kind = DrawCall::Kind;

const std::u16string longText = u"a text too long to sit inside the string itself";
const std::vector<PointF> manyPoints = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}, {5, 2}};

// One frame of each shape, so a frame can follow another of a different one.
void texts(DrawList& list) {
    list.drawText(longText, {1, 2, 3, 4}, TextStyle::Heading, PaletteSlot::Accent);
    list.drawText(u"short", {5, 6, 7, 8}, TextStyle::Small, PaletteSlot::TextDim);
}

void shapes(DrawList& list) {
    list.fillRect({0, 0, 10, 10}, PaletteSlot::Panel);
    list.pushClip({1, 1, 9, 9});
    list.drawPolyline(manyPoints, PaletteSlot::Series, 1.2f);
    list.popClip();
    list.outlineRect({0, 0, 10, 10}, PaletteSlot::Border, 1.0f);
}

void mixed(DrawList& list) {
    list.drawPolyline(std::vector<PointF>{{9, 9}, {8, 8}}, PaletteSlot::SeriesAlt, 2.0f);
    list.drawText(u"x", {0, 0, 1, 1}, TextStyle::Body, PaletteSlot::Text);
    list.fillRectColor({2, 2, 4, 4}, {0, 0, 0, 0.5f});
    list.drawLine({1, 1}, {3, 3}, PaletteSlot::Critical, 1.5f);
    list.drawText(longText + longText, {0, 0, 1, 1}, TextStyle::Body, PaletteSlot::Warning);
}

void nothing(DrawList&) {}

// A list cleared after any frame records the next one exactly as a new
// list does: no text, point or field of an earlier call shows through.
TEST(DrawList, AClearedListRecordsTheNextFrameAsANewOneDoes) {
    const std::function<void(DrawList&)> frames[] = {texts, shapes, mixed, nothing};
    for (std::size_t first = 0; first < std::size(frames); ++first) {
        for (std::size_t second = 0; second < std::size(frames); ++second) {
            DrawList reused;
            frames[first](reused);
            reused.clear();
            frames[second](reused);
            DrawList fresh;
            frames[second](fresh);
            EXPECT_EQ(reused.calls(), fresh.calls()) << first << " then " << second;
        }
    }
}

// A frame like the last one writes into the storage the last one used.
TEST(DrawList, TextsAndPointsKeepTheirStorageAcrossAClear) {
    DrawList list;
    mixed(list);
    const std::vector<DrawCall> before = list.calls();
    const char16_t* longOne = list.calls()[4].text.data();
    const PointF* points = list.calls()[0].points.data();
    list.clear();
    EXPECT_TRUE(list.calls().empty());

    mixed(list);
    EXPECT_EQ(list.calls(), before);
    // The second text takes the second text's buffer, not the first's.
    EXPECT_EQ(list.calls()[4].text.data(), longOne);
    EXPECT_EQ(list.calls()[0].points.data(), points);
}

// Frame areas go with the calls; the target's size stays.
TEST(DrawList, ClearForgetsFrameAreasButNotTheTarget) {
    DrawList list(300, 200);
    list.beginFrame(Palette{}, FrameStart::Clear, {0, 0, 300, 200});
    texts(list);
    list.endFrame();
    list.clear();
    EXPECT_TRUE(list.frameAreas().empty());
    EXPECT_TRUE(list.texts().empty());
    EXPECT_EQ(list.width(), 300);
    EXPECT_EQ(list.height(), 200);
}

}  // namespace
}  // namespace vtl
