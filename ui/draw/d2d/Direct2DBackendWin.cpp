#include "ui/draw/d2d/Direct2DBackendWin.h"

#include <d2d1.h>
#include <dwmapi.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/draw/KeptContents.h"
#include "ui/draw/TextMetrics.h"
#include "ui/draw/d2d/KeptPixelsWin.h"

namespace vtl::win {

namespace {

using Microsoft::WRL::ComPtr;

D2D1_RECT_F toD2D(const RectF& rect) { return D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom); }

D2D1_COLOR_F toD2D(const Color& color) { return D2D1::ColorF(color.r, color.g, color.b, color.a); }

// Indexed by TextStyle: body, small, heading.
constexpr DWRITE_FONT_WEIGHT textWeights[] = {DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_WEIGHT_NORMAL,
                                              DWRITE_FONT_WEIGHT_BOLD};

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
        if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory_.GetAddressOf()))) return false;
        if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                       reinterpret_cast<IUnknown**>(writeFactory_.GetAddressOf())))) {
            return false;
        }
        for (std::size_t i = 0; i < formats_.size(); ++i) {
            if (FAILED(writeFactory_->CreateTextFormat(L"Consolas", nullptr, textWeights[i], DWRITE_FONT_STYLE_NORMAL,
                                                       DWRITE_FONT_STRETCH_NORMAL,
                                                       fontSizeDips(static_cast<TextStyle>(i)), L"en-us",
                                                       formats_[i].ReleaseAndGetAddressOf()))) {
                return false;
            }
            formats_[i]->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
        }
        // Round joins keep a sharp peak of a polyline within half its
        // stroke of the peak, where a frame's damage expects it; a mitre
        // would reach several strokes further.
        const D2D1_STROKE_STYLE_PROPERTIES roundJoins = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_LINE_JOIN_ROUND);
        if (FAILED(factory_->CreateStrokeStyle(&roundJoins, nullptr, 0, roundJoins_.GetAddressOf()))) return false;
        RECT client{};
        GetClientRect(window_, &client);
        widthPx_ = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
        heightPx_ = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
        dpi_ = windowDpi();
        return createTarget();
    }

    void fillRect(const RectF& rect, PaletteSlot slot) override { target_->FillRectangle(toD2D(rect), brush(slot)); }

    void fillRectColor(const RectF& rect, const Color& color) override {
        ComPtr<ID2D1SolidColorBrush> scrim;
        if (SUCCEEDED(target_->CreateSolidColorBrush(toD2D(color), scrim.GetAddressOf()))) {
            target_->FillRectangle(toD2D(rect), scrim.Get());
        }
    }

    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override {
        target_->DrawRectangle(toD2D(rect), brush(slot), stroke);
    }

    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override {
        target_->DrawLine(D2D1::Point2F(from.x, from.y), D2D1::Point2F(to.x, to.y), brush(slot), stroke);
    }

    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override {
        static_assert(sizeof(wchar_t) == sizeof(char16_t));
        target_->DrawText(reinterpret_cast<const WCHAR*>(text.data()), static_cast<UINT32>(text.size()),
                          formats_[static_cast<std::size_t>(style)].Get(), toD2D(rect), brush(slot),
                          D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
    }

    void pushClip(const RectF& rect) override {
        target_->PushAxisAlignedClip(toD2D(rect), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
        ++clipDepth_;
    }

    void popClip() override {
        if (clipDepth_ == 0) return;
        target_->PopAxisAlignedClip();
        --clipDepth_;
    }

    void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) override {
        if (points.size() < 2) return;
        ComPtr<ID2D1PathGeometry> path;
        ComPtr<ID2D1GeometrySink> sink;
        if (FAILED(factory_->CreatePathGeometry(path.GetAddressOf())) || FAILED(path->Open(sink.GetAddressOf()))) {
            return;
        }
        sink->BeginFigure(D2D1::Point2F(points[0].x, points[0].y), D2D1_FIGURE_BEGIN_HOLLOW);
        for (std::size_t i = 1; i < points.size(); ++i) sink->AddLine(D2D1::Point2F(points[i].x, points[i].y));
        sink->EndFigure(D2D1_FIGURE_END_OPEN);
        if (SUCCEEDED(sink->Close())) target_->DrawGeometry(path.Get(), brush(slot), stroke, roundJoins_.Get());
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
        if (!brushes_[0]) createBrushes(palette);
        target_->BeginDraw();
        // The target's origin is the area's top-left pixel; pages draw in
        // the window's DIPs.
        const float scale = pixelsPerDip();
        target_->SetTransform(D2D1::Matrix3x2F::Scale(scale, scale) *
                              D2D1::Matrix3x2F::Translation(-static_cast<float>(area_.left),
                                                            -static_cast<float>(area_.top)));
        if (start == FrameStart::Clear) target_->Clear(toD2D(palette[PaletteSlot::Background]));
        return true;
    }

    void endFrame() override {
        // A frame given up by an exception may leave clips pushed; EndDraw
        // fails while any remain.
        while (clipDepth_ > 0) popClip();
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

    void releasePaletteResources() override {
        for (auto& brush : brushes_) brush.Reset();
    }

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
        return SUCCEEDED(factory_->CreateDCRenderTarget(&properties, target_.ReleaseAndGetAddressOf()));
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

    void createBrushes(const Palette& palette) {
        for (std::size_t i = 0; i < brushes_.size(); ++i) {
            brushes_[i].Reset();
            target_->CreateSolidColorBrush(toD2D(palette.slots[i]), brushes_[i].GetAddressOf());
        }
    }

    ID2D1SolidColorBrush* brush(PaletteSlot slot) const { return brushes_[static_cast<std::size_t>(slot)].Get(); }

    HWND window_;
    int clipDepth_ = 0;
    UINT widthPx_ = 1;
    UINT heightPx_ = 1;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    RECT area_{};
    ComPtr<ID2D1Factory> factory_;
    ComPtr<IDWriteFactory> writeFactory_;
    // Brushes belong to the target they were made on and outlive its
    // bindings to one area after another.
    ComPtr<ID2D1DCRenderTarget> target_;
    KeptPixels pixels_;
    KeptContents contents_;
    bool wholeFrame_ = false;
    std::array<ComPtr<IDWriteTextFormat>, 3> formats_;
    ComPtr<ID2D1StrokeStyle> roundJoins_;
    std::array<ComPtr<ID2D1SolidColorBrush>, paletteSlotCount> brushes_;
};

}  // namespace

std::unique_ptr<Direct2DBackend> createDirect2DBackend(HWND window) {
    auto backend = std::make_unique<Direct2DBackendWin>(window);
    if (!backend->initialize()) return nullptr;
    return backend;
}

}  // namespace vtl::win
