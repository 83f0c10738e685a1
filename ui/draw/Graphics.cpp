/*
 * Draws small widgets out of plain surface calls: a meter bar, a sparkline and a vertically
 * centred label. They keep no state between calls, so the caller passes the data, rectangle and
 * colour slot each time.
 */
#include "ui/draw/Graphics.h"

#include <algorithm>
#include <vector>

#include "ui/draw/TextMetrics.h"

namespace vtl {

void DrawMeter(IDrawSurface& surface, const RectF& rect, double fraction, PaletteSlot slot) {
    surface.fillRect(rect, PaletteSlot::Highlight);
    // Written as a negated test so that NaN, which fails every comparison, also stops here.
    if (!(fraction > 0)) return;
    fraction = std::min(fraction, 1.0);
    RectF bar = rect;
    // A track from 10 to 210 at 0.25 gets a bar ending at 60.
    bar.right = rect.left + static_cast<float>(rect.width() * fraction);
    surface.fillRect(bar, slot);
}

void DrawSparkline(IDrawSurface& surface, const RectF& rect, const std::deque<double>& samples, double scale,
                   PaletteSlot slot) {
    constexpr std::size_t capacity = 120;
    surface.fillRect(rect, PaletteSlot::Background);
    surface.outlineRect(rect, PaletteSlot::Border, 1.0f);
    if (samples.size() < 2) return;

    const std::size_t count = std::min(samples.size(), capacity);
    // Of 150 samples the oldest 30 are left out.
    const std::size_t skipped = samples.size() - count;
    const double step = rect.width() / static_cast<double>(capacity - 1);
    std::vector<PointF> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A positive sample over a zero scale is infinite and clamps to 1; zero over zero is NaN,
        // which clamp passes through.
        double fraction = std::clamp(samples[skipped + i] / scale, 0.0, 1.0);
        if (!(fraction == fraction)) fraction = 0;  // NaN sample or scale
        // The step is fixed by the capacity, so a short history fills from the right: 30 samples
        // take positions 90 to 119, and 119 is the right edge.
        double x = rect.left + static_cast<double>(capacity - count + i) * step;
        double y = rect.bottom - rect.height() * fraction;
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    // Wine's Direct2D strokes an open path past its last point; the clip
    // keeps every backend's line inside its frame.
    surface.pushClip(rect);
    surface.drawPolyline(points, slot, 1.2f);
    surface.popClip();
}

void DrawLabel(IDrawSurface& surface, std::u16string_view label, const RectF& outline, float inset, TextStyle style,
               PaletteSlot slot) {
    // An outline 30 high with a line height of 20 puts the text 5 below its top.
    const float top = outline.top + (outline.height() - lineHeightDips(style)) / 2;
    surface.drawText(label, {outline.left + inset, top, outline.right, top + lineHeightDips(style)}, style, slot);
}

}  // namespace vtl
