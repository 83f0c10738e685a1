#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>

#include "ui/draw/DrawSurface.h"

namespace vtl::cairo {

// The drawing calls over a Cairo context, with the text in Pango: what the
// window's backend draws each frame with and what an off-screen picture is
// drawn with, so both come out alike. Coordinates are DIPs; the context's
// transform takes them to its surface. UI thread only.
class CairoDrawing final : public IDrawSurface {
public:
    CairoDrawing();
    ~CairoDrawing() override;
    CairoDrawing(const CairoDrawing&) = delete;
    CairoDrawing& operator=(const CairoDrawing&) = delete;

    // The context the calls draw on until the next bind, and the palette
    // their slots name.
    void bind(cairo_t* context, const Palette& palette);
    cairo_t* context() const { return context_; }
    const Palette& palette() const { return palette_; }

    void fillRect(const RectF& rect, PaletteSlot slot) override;
    void fillRectColor(const RectF& rect, const Color& color) override;
    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override;
    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override;
    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override;
    void pushClip(const RectF& rect) override;
    void popClip() override;
    void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) override;
    // Paints the whole clip in the palette's background.
    void clear();

private:
    PangoLayout* layoutFor(TextStyle style);
    void setColor(const Color& color);
    void addRectangle(const RectF& rect);

    cairo_t* context_ = nullptr;
    Palette palette_ = paletteFor(Theme::GreenPhosphor);
    std::array<PangoFontDescription*, 3> descriptions_{};
    std::array<PangoLayout*, 3> layouts_{};
};

}  // namespace vtl::cairo
