/*
 * Holds the recent CPU readings and turns them into an opaque bar image and a tooltip line. Adding
 * a reading first trims the queue, from the front by age and from the back by clock, so its times
 * stay in order; drawing only reads the queue and takes its own current time.
 */
#include "ui/tray/TrayGraph.h"

#include <algorithm>
#include <cmath>

#include "ui/text/FormatBounded.h"
#include "ui/text/Formatters.h"

namespace vtl {
namespace {

std::uint32_t argb(const Color& color) {
    const auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return 0xFF000000u | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

std::u16string percentText(double percent) { return formatBounded<16>("%.0f %%", percent); }

}  // namespace

void TrayGraph::add(std::int64_t nowMs, const MetricValue<double>& cpu) {
    while (!samples_.empty() && samples_.front().timeMs <= nowMs - kTrayGraphSpanMs) samples_.pop_front();
    // After the clock is set back, what was taken "later" would never age out.
    while (!samples_.empty() && samples_.back().timeMs > nowMs) samples_.pop_back();
    if (cpu.available()) samples_.push_back({nowMs, cpu.value});
}

std::vector<std::uint32_t> TrayGraph::pixels(int size, std::int64_t nowMs, const Color& background,
                                             const Color& bar) const {
    std::vector<std::uint32_t> image(static_cast<std::size_t>(size) * size, argb(background));
    const std::uint32_t barPixel = argb(bar);
    const std::int64_t start = nowMs - kTrayGraphSpanMs;
    for (int column = 0; column < size; ++column) {
        // Each column covers (from, to], so a reading on a border falls in one column only. At
        // size 16 the last column spans 56250 to 60000 ms after start.
        const std::int64_t from = start + kTrayGraphSpanMs * column / size;
        const std::int64_t to = start + kTrayGraphSpanMs * (column + 1) / size;
        double busiest = -1;
        for (const Sample& sample : samples_) {
            if (sample.timeMs > from && sample.timeMs <= to) busiest = std::max(busiest, sample.percent);
        }
        if (busiest < 0) continue;
        // Rounded to whole rows: at size 16, 48 % is 7.68 and fills 8 rows, while 3 % is 0.48 and
        // fills none.
        const int height = static_cast<int>(std::lround(std::clamp(busiest, 0.0, 100.0) / 100.0 * size));
        for (int row = size - height; row < size; ++row) image[static_cast<std::size_t>(row) * size + column] = barPixel;
    }
    return image;
}

std::u16string trayTooltip(const MetricValue<double>& cpu, const MetricValue<double>& memory) {
    return u"CPU " + FormatMeasured(cpu, percentText) + u"  Memory " + FormatMeasured(memory, percentText);
}

}  // namespace vtl
