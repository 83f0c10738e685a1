#include "app/shell/DipScale.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

struct PointerCase {
    int pixels;
    unsigned dpi;
    int dips;
};

TEST(DipScaleTest, PointerPixelsBecomeTheDipTheyFallOn) {
    const PointerCase cases[] = {
        {0, 144, 0},       {255, 144, 170},   {1769, 144, 1179},  // rail edge and far corner at 150 %
        {103, 144, 69},    {104, 144, 69},    {105, 144, 70},     // rounding to the nearest DIP
        {340, 192, 170},   {341, 192, 171},                       // 200 %
        {-30, 144, -20},                                          // captured drags run off the left edge
        {500, 96, 500},    {500, 0, 500},                         // no scale, or no answer from the system
        {30000, 120, 24000},
    };
    for (const PointerCase& c : cases) {
        EXPECT_EQ(pixelsToDips(c.pixels, c.dpi), c.dips) << c.pixels << " px at " << c.dpi;
    }
}

TEST(DipScaleTest, TabThreeClickedAtItsScaledCentreLandsInTabThree) {
    // Tab 3 spans DIPs 100..126 vertically; its centre at 150 % is pixel 169.5.
    for (int pixel : {150, 169, 170, 189}) {
        const int dip = pixelsToDips(pixel, 144);
        EXPECT_GE(dip, 100) << pixel;
        EXPECT_LE(dip, 126) << pixel;
    }
}

TEST(DipScaleTest, WindowSizesScaleWithTheDisplay) {
    EXPECT_EQ(dipsToPixels(1180, 144), 1770);
    EXPECT_EQ(dipsToPixels(760, 144), 1140);
    EXPECT_EQ(dipsToPixels(960, 144), 1440);
    EXPECT_EQ(dipsToPixels(640, 144), 960);
    EXPECT_EQ(dipsToPixels(1180, 96), 1180);
    EXPECT_EQ(dipsToPixels(960, 192), 1920);
    EXPECT_EQ(dipsToPixels(1180, 0), 1180);
}

struct MoveCase {
    int outer;
    int frameFrom;
    int frameTo;
    unsigned fromDpi;
    unsigned toDpi;
    int outerThen;
};

TEST(DipScaleTest, AWindowMovedToAnotherScaleKeepsItsClientSizeInDips) {
    const MoveCase cases[] = {
        // 1180 DIPs of client and 16 or 22 pixels of borders: 1180 DIPs again.
        {1196, 16, 22, 96, 144, 1792},  {1792, 22, 16, 144, 96, 1196},
        // 760 DIPs under a caption that grows from 39 to 53 pixels, not to 58.5.
        {799, 39, 53, 96, 144, 1193},   {1193, 53, 39, 144, 96, 799},
        {1196, 16, 28, 96, 192, 2388},  {1196, 16, 16, 96, 96, 1196},
        {1771, 22, 16, 144, 96, 1182},  // an odd pixel rounds to the nearest
        {1196, 16, 16, 0, 96, 1196},    // no answer from the system counts as 96
        {10, 16, 22, 96, 144, 22},      // smaller than its own borders: just the borders
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(outerExtentAtDpi(c.outer, c.frameFrom, c.frameTo, c.fromDpi, c.toDpi), c.outerThen)
            << c.outer << " px at " << c.fromDpi << " to " << c.toDpi;
    }
}

}  // namespace
}  // namespace vtl
