#pragma once

#include <deque>
#include <string_view>

#include "ui/draw/DrawSurface.h"

namespace vtl {

// A horizontal bar on a `highlight` track; fractions above 1 fill it, none
// above 0 (NaN included) leaves the bare track.
void DrawMeter(IDrawSurface& surface, const RectF& rect, double fraction, PaletteSlot slot);

// Up to 120 samples, oldest first, newest on the right edge, each drawn at
// sample / scale of the height (clamped to 0..1). Fewer than two samples
// leave only the framed background.
void DrawSparkline(IDrawSurface& surface, const RectF& rect, const std::deque<double>& samples, double scale,
                   PaletteSlot slot);

// A one-line label inside the outline of a tab or button: `inset` DIPs from
// its left edge and in its middle from top to bottom, at any outline height.
void DrawLabel(IDrawSurface& surface, std::u16string_view label, const RectF& outline, float inset, TextStyle style,
               PaletteSlot slot);

}  // namespace vtl
