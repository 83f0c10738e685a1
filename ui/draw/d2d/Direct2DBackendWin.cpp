#include "ui/draw/d2d/Direct2DBackendWin.h"

#include <d2d1.h>
#include <dwmapi.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>

#include "ui/draw/KeptContents.h"
#include "ui/draw/d2d/Direct2DDrawing.h"
#include "ui/draw/d2d/KeptPixelsWin.h"

namespace vtl::win {

namespace {

using Microsoft::WRL::ComPtr;

// UI thread only, like everything that draws. Layout is in DIPs and the
// render target follows the window's DPI, so pages come out sharp at any
// scale; the shell converts pointer pixels to the same DIPs.
//
// Each frame is drawn by a DC render target into the window's kept pixels,
// bound to just the frame's area, and that area alone is then copied to the
// window. A frame that changes a figure thus costs the figure, not the
// window: a swap chain would present the whole window every time.
class Direct2DBackendWin final : public Direct2DBackend {
public:
    explicit Direct2DBackendWin(HWND window) : window_(window) {}

    bool initialize() {
        if (!drawing_.initialize()) return false;
        RECT client{};
        GetClientRect(window_, &client);
        widthPx_ = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
        heightPx_ = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
        dpi_ = windowDpi();
        return createTarget();
    }

    void fillRect(const RectF& rect, PaletteSlot slot) override { drawing_.fillRect(rect, slot); }
    void fillRectColor(const RectF& rect, const Color& color) override { drawing_.fillRectColor(rect, color); }
    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override {
        drawing_.outlineRect(rect, slot, stroke);
    }
    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override {
        drawing_.drawLine(from, to, slot, stroke);
    }
    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override {
        drawing_.drawText(text, rect, style, slot);
    }
    void pushClip(const RectF& rect) override { drawing_.pushClip(rect); }
    void popClip() override { drawing_.popClip(); }
    void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) override {
        drawing_.drawPolyline(points, slot, stroke);
    }

    float width() const override { return static_cast<float>(widthPx_) / pixelsPerDip(); }
    float height() const override { return static_cast<float>(heightPx_) / pixelsPerDip(); }
    float pixelsPerDip() const override { return static_cast<float>(dpi_) / USER_DEFAULT_SCREEN_DPI; }
    bool hasTarget() const override { return true; }

    bool beginFrame(const Palette& palette, FrameStart start, const RectF& area) override {
        if (!contents_.allows(start)) return false;
        if (!target_ && !createTarget()) return false;
        if (!pixels_.prepare(widthPx_, heightPx_)) return false;
        area_ = pixelArea(area);
        if (area_.right <= area_.left || area_.bottom <= area_.top) return false;
        wholeFrame_ = start == FrameStart::Clear && area_.left == 0 && area_.top == 0 &&
                      area_.right == static_cast<LONG>(widthPx_) && area_.bottom == static_cast<LONG>(heightPx_);
        if (FAILED(target_->BindDC(pixels_.dc(), &area_))) return false;
        drawing_.bind(target_.Get(), palette);
        target_->BeginDraw();
        // The target's origin is the area's top-left pixel; pages draw in
        // the window's DIPs.
        const float scale = pixelsPerDip();
        target_->SetTransform(D2D1::Matrix3x2F::Scale(scale, scale) *
                              D2D1::Matrix3x2F::Translation(-static_cast<float>(area_.left),
                                                            -static_cast<float>(area_.top)));
        if (start == FrameStart::Clear) drawing_.clear();
        return true;
    }

    void endFrame() override {
        drawing_.popAllClips();
        const HRESULT drawn = target_->EndDraw();
        // After a display-driver reset every device resource is dead; the
        // next frame builds them again instead of drawing nothing forever.
        if (drawn == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
            releasePaletteResources();
            target_.Reset();
        }
        contents_.frameEnded(wholeFrame_, SUCCEEDED(drawn) && pixels_.show(window_, area_));
    }

    bool keepsContents() const override { return contents_.kept(); }

    bool showKept(HDC dc, const RECT& area) const override { return contents_.kept() && pixels_.copyTo(dc, area); }

    // Covered entirely, the window's device context clips everything away.
    bool visible() const override {
        if (IsIconic(window_)) return false;
        // On another virtual desktop (or hidden by the shell) a window is
        // cloaked; under composition its device context is not clipped, so
        // the clip box alone would call it visible.
        DWORD cloaked = 0;
        if (SUCCEEDED(DwmGetWindowAttribute(window_, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) && cloaked != 0) {
            return false;
        }
        HDC screen = GetDC(window_);
        if (!screen) return true;
        RECT box{};
        const int clip = GetClipBox(screen, &box);
        ReleaseDC(window_, screen);
        return clip != NULLREGION;
    }

    void resize(unsigned width, unsigned height) override {
        widthPx_ = std::max(1u, width);
        heightPx_ = std::max(1u, height);
        // A move to a display of another scale (WM_DPICHANGED) arrives
        // as a new size.
        dpi_ = windowDpi();
        contents_.lose();
    }

    void releasePaletteResources() override { drawing_.releaseBrushes(); }

private:
    // The target works in pixels (96 DPI) and each frame's transform scales
    // DIPs to them: a target re-bound to areas of several sizes would
    // otherwise have to keep its DPI through every binding.
    bool createTarget() {
        const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
            D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE),
            USER_DEFAULT_SCREEN_DPI, USER_DEFAULT_SCREEN_DPI);
        releasePaletteResources();
        contents_.lose();
        return SUCCEEDED(drawing_.factory()->CreateDCRenderTarget(&properties, target_.ReleaseAndGetAddressOf()));
    }

    UINT windowDpi() const {
        const UINT dpi = GetDpiForWindow(window_);
        return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    }

    // Areas lie on whole pixels already; rounding absorbs the float error
    // of their conversion to DIPs and back.
    RECT pixelArea(const RectF& area) const {
        const float scale = pixelsPerDip();
        const auto pixel = [scale](float dips, UINT limit) {
            return static_cast<LONG>(std::clamp(std::lround(dips * scale), 0L, static_cast<long>(limit)));
        };
        return {pixel(area.left, widthPx_), pixel(area.top, heightPx_), pixel(area.right, widthPx_),
                pixel(area.bottom, heightPx_)};
    }

    HWND window_;
    Direct2DDrawing drawing_;
    UINT widthPx_ = 1;
    UINT heightPx_ = 1;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    RECT area_{};
    // Brushes belong to the target they were made on and outlive its
    // bindings to one area after another.
    ComPtr<ID2D1DCRenderTarget> target_;
    KeptPixels pixels_;
    KeptContents contents_;
    bool wholeFrame_ = false;
};

}  // namespace

std::unique_ptr<Direct2DBackend> createDirect2DBackend(HWND window) {
    auto backend = std::make_unique<Direct2DBackendWin>(window);
    if (!backend->initialize()) return nullptr;
    return backend;
}

}  // namespace vtl::win
