/*
 * Carries out the drawing calls on whichever Direct2D target was bound last. initialize has to
 * succeed first, because the text formats and the polyline's stroke style come from it, and bind
 * has to supply a target before anything is drawn. Each palette slot has one brush, kept from one
 * bind to the next while the target stays the same. Pushed clips are counted, so that those left
 * over can be popped before the target's EndDraw.
 */
#include "ui/draw/d2d/Direct2DDrawing.h"

#include "ui/draw/TextMetrics.h"

namespace vtl::win {

namespace {

using Microsoft::WRL::ComPtr;

D2D1_RECT_F toD2D(const RectF& rect) { return D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom); }

D2D1_COLOR_F toD2D(const Color& color) { return D2D1::ColorF(color.r, color.g, color.b, color.a); }

// Indexed by TextStyle: body, small, heading.
constexpr DWRITE_FONT_WEIGHT textWeights[] = {DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_WEIGHT_NORMAL,
                                              DWRITE_FONT_WEIGHT_BOLD};

}  // namespace

bool Direct2DDrawing::initialize() {
    if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory_.GetAddressOf()))) return false;
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                   reinterpret_cast<IUnknown**>(writeFactory_.GetAddressOf())))) {
        return false;
    }
    // The index is the TextStyle value, which drawText uses again to pick its format.
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        if (FAILED(writeFactory_->CreateTextFormat(L"Consolas", nullptr, textWeights[i], DWRITE_FONT_STYLE_NORMAL,
                                                   DWRITE_FONT_STRETCH_NORMAL, fontSizeDips(static_cast<TextStyle>(i)),
                                                   L"en-us", formats_[i].ReleaseAndGetAddressOf()))) {
            return false;
        }
        // Text stays on one line; with no clip option set in drawText, a long one runs on past its
        // rectangle unless a pushed clip cuts it.
        formats_[i]->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    }
    // Round joins keep a sharp peak of a polyline within half its stroke of
    // the peak, where a frame's damage expects it; a mitre would reach
    // several strokes further.
    const D2D1_STROKE_STYLE_PROPERTIES roundJoins = D2D1::StrokeStyleProperties(
        D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_LINE_JOIN_ROUND);
    return SUCCEEDED(factory_->CreateStrokeStyle(&roundJoins, nullptr, 0, roundJoins_.GetAddressOf()));
}

void Direct2DDrawing::bind(ID2D1RenderTarget* target, const Palette& palette) {
    target_ = target;
    palette_ = palette;
    clipDepth_ = 0;
    // Binding the same target again keeps its brushes, even with another palette: a changed
    // palette reaches them only after releaseBrushes, whereas clear reads the new one at once. The
    // target is known by its address alone and no reference is held, so its owner must release the
    // brushes before letting it go.
    if (!target_ || (brushes_[0] && brushTarget_ == target_)) return;
    for (std::size_t i = 0; i < brushes_.size(); ++i) {
        brushes_[i].Reset();
        target_->CreateSolidColorBrush(toD2D(palette.slots[i]), brushes_[i].GetAddressOf());
    }
    brushTarget_ = target_;
}

void Direct2DDrawing::releaseBrushes() {
    for (auto& brush : brushes_) brush.Reset();
    brushTarget_ = nullptr;
}

void Direct2DDrawing::popAllClips() {
    while (clipDepth_ > 0) popClip();
}

void Direct2DDrawing::fillRect(const RectF& rect, PaletteSlot slot) { target_->FillRectangle(toD2D(rect), brush(slot)); }

void Direct2DDrawing::fillRectColor(const RectF& rect, const Color& color) {
    // The colour is no palette slot, so its brush is made for this one call; if that fails,
    // nothing is filled.
    ComPtr<ID2D1SolidColorBrush> scrim;
    if (SUCCEEDED(target_->CreateSolidColorBrush(toD2D(color), scrim.GetAddressOf()))) {
        target_->FillRectangle(toD2D(rect), scrim.Get());
    }
}

void Direct2DDrawing::outlineRect(const RectF& rect, PaletteSlot slot, float stroke) {
    target_->DrawRectangle(toD2D(rect), brush(slot), stroke);
}

void Direct2DDrawing::drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) {
    target_->DrawLine(D2D1::Point2F(from.x, from.y), D2D1::Point2F(to.x, to.y), brush(slot), stroke);
}

void Direct2DDrawing::drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) {
    // The cast below needs wchar_t to be 16 bits wide, as it is on Windows. The length passed
    // counts UTF-16 units, not characters.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    target_->DrawText(reinterpret_cast<const WCHAR*>(text.data()), static_cast<UINT32>(text.size()),
                      formats_[static_cast<std::size_t>(style)].Get(), toD2D(rect), brush(slot),
                      D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
}

void Direct2DDrawing::pushClip(const RectF& rect) {
    target_->PushAxisAlignedClip(toD2D(rect), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    ++clipDepth_;
}

void Direct2DDrawing::popClip() {
    // A pop without a push is ignored here, since Direct2D would report the mismatch as a failure
    // of the whole frame at EndDraw.
    if (clipDepth_ == 0) return;
    target_->PopAxisAlignedClip();
    --clipDepth_;
}

void Direct2DDrawing::drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) {
    // One point makes no line, and an empty span has no points[0] to begin the figure at.
    if (points.size() < 2) return;
    ComPtr<ID2D1PathGeometry> path;
    ComPtr<ID2D1GeometrySink> sink;
    if (FAILED(factory_->CreatePathGeometry(path.GetAddressOf())) || FAILED(path->Open(sink.GetAddressOf()))) return;
    sink->BeginFigure(D2D1::Point2F(points[0].x, points[0].y), D2D1_FIGURE_BEGIN_HOLLOW);
    for (std::size_t i = 1; i < points.size(); ++i) sink->AddLine(D2D1::Point2F(points[i].x, points[i].y));
    // Left open, the figure has no edge from its last point back to its first: three points give
    // two segments.
    sink->EndFigure(D2D1_FIGURE_END_OPEN);
    if (SUCCEEDED(sink->Close())) target_->DrawGeometry(path.Get(), brush(slot), stroke, roundJoins_.Get());
}

void Direct2DDrawing::clear() { target_->Clear(toD2D(palette_[PaletteSlot::Background])); }

}  // namespace vtl::win
