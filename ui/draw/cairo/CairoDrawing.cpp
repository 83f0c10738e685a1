#include "ui/draw/cairo/CairoDrawing.h"

#include <string>

#include "ui/draw/TextMetrics.h"
#include "ui/text/TextUtf16.h"

namespace vtl::cairo {

namespace {

// Indexed by TextStyle: body, small, heading. The family stands in for the
// monospaced face of the Windows build at the same sizes; its advance is
// 0.60 em against that face's 0.55, so a line near its rectangle's edge is
// cut a few characters earlier here.
constexpr const char* monospacedFamily = "Liberation Mono";
constexpr PangoWeight textWeights[] = {PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD};

}  // namespace

CairoDrawing::CairoDrawing() {
    for (std::size_t i = 0; i < descriptions_.size(); ++i) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, monospacedFamily);
        pango_font_description_set_weight(description, textWeights[i]);
        pango_font_description_set_absolute_size(description, fontSizeDips(static_cast<TextStyle>(i)) * PANGO_SCALE);
        descriptions_[i] = description;
    }
}

CairoDrawing::~CairoDrawing() {
    for (PangoLayout* layout : layouts_) {
        if (layout) g_object_unref(layout);
    }
    for (PangoFontDescription* description : descriptions_) pango_font_description_free(description);
}

void CairoDrawing::bind(cairo_t* context, const Palette& palette) {
    context_ = context;
    palette_ = palette;
}

void CairoDrawing::fillRect(const RectF& rect, PaletteSlot slot) { fillRectColor(rect, palette_[slot]); }

void CairoDrawing::fillRectColor(const RectF& rect, const Color& color) {
    setColor(color);
    addRectangle(rect);
    cairo_fill(context_);
}

void CairoDrawing::outlineRect(const RectF& rect, PaletteSlot slot, float stroke) {
    setColor(palette_[slot]);
    cairo_set_line_width(context_, stroke);
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_MITER);
    addRectangle(rect);
    cairo_stroke(context_);
}

void CairoDrawing::drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) {
    const PointF points[] = {from, to};
    drawPolyline(points, slot, stroke);
}

void CairoDrawing::drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) {
    PangoLayout* layout = layoutFor(style);
    const std::string utf8 = toUtf8(text);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    cairo_save(context_);
    addRectangle(rect);
    cairo_clip(context_);
    setColor(palette_[slot]);
    cairo_move_to(context_, rect.left, rect.top);
    pango_cairo_show_layout(context_, layout);
    cairo_restore(context_);
}

void CairoDrawing::pushClip(const RectF& rect) {
    cairo_save(context_);
    addRectangle(rect);
    cairo_clip(context_);
}

void CairoDrawing::popClip() { cairo_restore(context_); }

void CairoDrawing::drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) {
    if (points.size() < 2) return;
    setColor(palette_[slot]);
    cairo_set_line_width(context_, stroke);
    // Round joins keep a sharp peak within half the stroke of its point,
    // where a frame's damage expects it; a mitre would reach several
    // strokes further.
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(context_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(context_, points[i].x, points[i].y);
    cairo_stroke(context_);
}

void CairoDrawing::clear() {
    setColor(palette_[PaletteSlot::Background]);
    cairo_paint(context_);
}

// A layout keeps the font map of the context it was made for; one made for
// an earlier context is updated rather than rebuilt.
PangoLayout* CairoDrawing::layoutFor(TextStyle style) {
    PangoLayout*& layout = layouts_[static_cast<std::size_t>(style)];
    if (!layout) {
        layout = pango_cairo_create_layout(context_);
        pango_layout_set_font_description(layout, descriptions_[static_cast<std::size_t>(style)]);
        pango_layout_set_width(layout, -1);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    } else {
        pango_cairo_update_layout(context_, layout);
    }
    return layout;
}

void CairoDrawing::setColor(const Color& color) { cairo_set_source_rgba(context_, color.r, color.g, color.b, color.a); }

void CairoDrawing::addRectangle(const RectF& rect) {
    cairo_rectangle(context_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace vtl::cairo
