/*
 * Draws one button per sub-view with its label, current value and sparkline. The CPU, memory, GPU,
 * battery and thermal figures come from RailData, while the disk and network sums and the power
 * source are read from the snapshot at each draw. Nothing is kept between calls, so RailData::take
 * and refreshHistories must have run beforehand for those figures and the curves to appear.
 */
#include <optional>

#include "core/MetricAggregates.h"
#include "ui/draw/Graphics.h"
#include "ui/pages/performance/PerfViews.h"
#include "ui/pages/performance/PerformancePage.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

namespace {

// The format must consume exactly one double, the only argument passed on.
std::u16string measuredText(const char* format, const MetricValue<double>& value) {
    return value.available() ? formatBounded<48>(format, value.value) : u"--";
}

// Summed over the devices whose figure is measured, in KiB/s; "--" while not
// one device has a first-direction figure.
template <typename Device>
std::u16string trafficText(const std::vector<Device>& devices, MetricValue<std::uint64_t> Device::*in,
                           MetricValue<std::uint64_t> Device::*out) {
    const std::optional<std::uint64_t> inSum = sumAvailable(devices, in);
    if (!inSum) return u"--";
    const std::uint64_t outSum = sumAvailable(devices, out).value_or(0);
    // The sums are bytes per second: 2,097,152 in and 512,000 out read "2048/500 K".
    return formatBounded<48>("%.0f/%.0f K", static_cast<double>(*inSum) / 1024, static_cast<double>(outSum) / 1024);
}

// Whether there is a charge to show is asked of the snapshot, but the number comes from the rail,
// so the two agree only if the rail took this same snapshot.
std::u16string powerText(const PowerMetrics& power, const MetricValue<double>& battery) {
    if (!power.batteryPercent.available()) return power.onAcPower.value ? u"AC" : u"--";
    const char* source = !power.onAcPower.available() ? "" : power.onAcPower.value ? " AC" : " bat";
    // The cast drops the fraction, so 87.6 on mains reads "87 % AC". The source text brings its
    // own leading blank, which leaves no trailing one when the source is unmeasured.
    return formatBounded<48>("%d %%%s", static_cast<int>(battery.value), source);
}

std::u16string railValueText(PerfView view, const RailData& rail, const SystemSnapshot& snapshot) {
    switch (view) {
    case PerfView::Cpu: return measuredText("%.1f %%", rail.cpu);
    case PerfView::Memory: return measuredText("%.0f %%", rail.memory);
    case PerfView::Gpu: return measuredText("%.0f %%", rail.gpu);
    case PerfView::Npu: return u"n/a";
    case PerfView::Disk:
        return trafficText(snapshot.storage, &DiskMetrics::readBytesPerSec, &DiskMetrics::writeBytesPerSec);
    case PerfView::Network:
        return trafficText(snapshot.network, &NetworkInterfaceMetrics::rxBytesPerSec,
                           &NetworkInterfaceMetrics::txBytesPerSec);
    case PerfView::Power: return powerText(snapshot.power, rail.battery);
    case PerfView::Thermals:
        return measuredText("%.0f C", rail.thermal);
    }
    return u"--";
}

}  // namespace

void DrawPerfRail(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                  PerfView selected, const RailData& railData) {
    for (int k = 0; k < perfViewCount; ++k) {
        // The index serves as enumerator and button position at once, so PerfView must run from 0
        // without gaps, in the order of the layout's buttons.
        const auto view = static_cast<PerfView>(k);
        const RectF& b = layout.perfButtons[static_cast<std::size_t>(k)];
        const bool current = view == selected;
        surface.fillRect(b, current ? PaletteSlot::Highlight : PaletteSlot::Panel);
        surface.outlineRect(b, PaletteSlot::Border, 1.0f);
        surface.drawText(asciiToUtf16(perfViewLabel(view)), {b.left + 8, b.top + 4, b.right - 70, b.top + 20},
                         TextStyle::Body, current ? PaletteSlot::Accent : PaletteSlot::Text);
        surface.drawText(railValueText(view, railData, snapshot), {b.right - 78, b.top + 4, b.right - 6, b.top + 20},
                         TextStyle::Body, PaletteSlot::TextDim);
        const std::deque<double>& samples = railData.history(view);
        // Starts 4 below the text row and ends 6 above the button's edge, so a button 30 high or
        // less leaves the curve no height.
        const RectF spark{b.left + 8, b.top + 24, b.right - 8, b.bottom - 6};
        DrawSparkline(surface, spark, samples, railSparklineScale(view, samples), PaletteSlot::Series);
    }
}

}  // namespace vtl
