#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/MetricValue.h"
#include "ui/draw/Palette.h"

// The picture and the tooltip of the icon beside the clock: the CPU of the
// last minute as a tiny bar graph, newest on the right, and the two figures a
// glance wants. Plain pixels and text, so they are tested without a
// notification area; the shell turns them into an icon.

namespace vtl {

inline constexpr std::int64_t kTrayGraphSpanMs = 60'000;

class TrayGraph {
public:
    // The CPU figure of a display tick at `nowMs`.
    void add(std::int64_t nowMs, const MetricValue<double>& cpu);

    // `size` x `size` pixels, top row first, 0xAARRGGBB and opaque: one column
    // per 60 s / size, as high as the busiest measured tick in it. A column
    // with no measured tick stays empty rather than reading as an idle 0 %.
    std::vector<std::uint32_t> pixels(int size, std::int64_t nowMs, const Color& background, const Color& bar) const;

private:
    struct Sample {
        std::int64_t timeMs;
        double percent;
    };
    std::deque<Sample> samples_;  // measured only, oldest first, at most a minute
};

// "CPU 12 %  Memory 48 %", "--" for a figure not measured.
std::u16string trayTooltip(const MetricValue<double>& cpu, const MetricValue<double>& memory);

}  // namespace vtl
