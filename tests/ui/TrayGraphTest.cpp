#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/text/TextUtf16.h"
#include "ui/tray/TrayGraph.h"

namespace vtl {
namespace {

constexpr std::int64_t kNowMs = 1'700'000'060'000;
const Color kBackground{0, 0, 0, 1};
const Color kBar{0, 1, 0, 1};
constexpr std::uint32_t kBackgroundPixel = 0xFF000000u;
constexpr std::uint32_t kBarPixel = 0xFF00FF00u;

// Bar height of each column, counted from the bottom; -1 for a column
// whose pixels are not a bar under background.
std::vector<int> columnHeights(const std::vector<std::uint32_t>& image, int size) {
    const auto at = [&](int row, int column) { return image[static_cast<std::size_t>(row) * size + column]; };
    std::vector<int> heights;
    for (int column = 0; column < size; ++column) {
        int height = 0;
        while (height < size && at(size - 1 - height, column) == kBarPixel) ++height;
        bool above = true;
        for (int row = 0; row < size - height; ++row) above = above && at(row, column) == kBackgroundPixel;
        heights.push_back(above ? height : -1);
    }
    return heights;
}

TEST(TrayGraph, OneColumnPerSliceOfTheMinuteAsHighAsItsBusiestTick) {
    TrayGraph graph;
    // Four columns of 15 s each.
    graph.add(kNowMs - 70'000, MetricValue<double>::of(100));  // older than the minute: gone
    graph.add(kNowMs - 50'000, MetricValue<double>::of(25));
    graph.add(kNowMs - 47'000, MetricValue<double>::of(75));   // the busier tick of the first column
    graph.add(kNowMs - 20'000, MetricValue<double>::missing(MetricStatus::Unavailable));
    graph.add(kNowMs - 1'000, MetricValue<double>::of(50));
    graph.add(kNowMs, MetricValue<double>::of(0));
    const std::vector<std::uint32_t> image = graph.pixels(4, kNowMs, kBackground, kBar);
    ASSERT_EQ(image.size(), 16u);
    // The third column saw only an unmeasured tick: empty, not a 0 % bar.
    EXPECT_EQ(columnHeights(image, 4), (std::vector<int>{3, 0, 0, 2}));
}

// The clock set back 30 s: what was taken "later" is dropped, so it neither
// stays for good nor shows as a bar once the clock gets there again.
TEST(TrayGraph, AClockSetBackDropsWhatWasTakenLater) {
    TrayGraph graph;
    graph.add(kNowMs, MetricValue<double>::of(100));
    graph.add(kNowMs - 30'000, MetricValue<double>::of(0));
    graph.add(kNowMs, MetricValue<double>::of(0));
    EXPECT_EQ(columnHeights(graph.pixels(4, kNowMs, kBackground, kBar), 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST(TrayGraph, ScalesToTheIconSizeOfTheDisplay) {
    TrayGraph graph;
    graph.add(kNowMs, MetricValue<double>::of(100));
    for (int size : {16, 20, 24, 32}) {
        const std::vector<std::uint32_t> image = graph.pixels(size, kNowMs, kBackground, kBar);
        ASSERT_EQ(image.size(), static_cast<std::size_t>(size * size));
        std::vector<int> expected(static_cast<std::size_t>(size), 0);
        expected.back() = size;
        EXPECT_EQ(columnHeights(image, size), expected) << size;
    }
}

TEST(TrayGraph, TooltipSaysBothFiguresOrThatOneWasNotMeasured) {
    const MetricValue<double> unmeasured = MetricValue<double>::missing(MetricStatus::PermissionDenied);
    EXPECT_EQ(toUtf8(trayTooltip(MetricValue<double>::of(12.4), MetricValue<double>::of(47.6))),
              "CPU 12 %  Memory 48 %");
    EXPECT_EQ(toUtf8(trayTooltip(unmeasured, MetricValue<double>::of(48))), "CPU --  Memory 48 %");
}

}  // namespace
}  // namespace vtl
