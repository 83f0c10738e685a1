#pragma once

#include <d2d1.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <array>

#include "ui/draw/DrawSurface.h"

namespace vtl::win {

// The drawing calls over a Direct2D render target, with the text in
// DirectWrite: what the window's backend draws each frame with and what an
// off-screen picture is drawn with, so both come out alike. Coordinates are
// DIPs; the target's transform takes them to its pixels. UI thread only.
class Direct2DDrawing final : public IDrawSurface {
public:
    // The factories, text formats and stroke style; false when any cannot
    // be made.
    bool initialize();
    ID2D1Factory* factory() const { return factory_.Get(); }

    // The target the calls draw on until the next bind, and the palette
    // their slots name. Brushes are made again for a new target, and after
    // releaseBrushes.
    void bind(ID2D1RenderTarget* target, const Palette& palette);
    void releaseBrushes();
    // A frame given up by an exception may leave clips pushed; a target's
    // EndDraw fails while any remain.
    void popAllClips();

    void fillRect(const RectF& rect, PaletteSlot slot) override;
    void fillRectColor(const RectF& rect, const Color& color) override;
    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override;
    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override;
    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override;
    void pushClip(const RectF& rect) override;
    void popClip() override;
    void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) override;
    // The whole target in the palette's background.
    void clear();

private:
    ID2D1SolidColorBrush* brush(PaletteSlot slot) const { return brushes_[static_cast<std::size_t>(slot)].Get(); }

    Microsoft::WRL::ComPtr<ID2D1Factory> factory_;
    Microsoft::WRL::ComPtr<IDWriteFactory> writeFactory_;
    std::array<Microsoft::WRL::ComPtr<IDWriteTextFormat>, 3> formats_;
    Microsoft::WRL::ComPtr<ID2D1StrokeStyle> roundJoins_;
    ID2D1RenderTarget* target_ = nullptr;
    Palette palette_{};
    // Brushes belong to the target they were made on.
    ID2D1RenderTarget* brushTarget_ = nullptr;
    std::array<Microsoft::WRL::ComPtr<ID2D1SolidColorBrush>, paletteSlotCount> brushes_;
    int clipDepth_ = 0;
};

}  // namespace vtl::win
