#include "ui/draw/d2d/Direct2DBackendWin.h"

#include <d2d1.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>

namespace vtl::win {

namespace {

using Microsoft::WRL::ComPtr;

D2D1_RECT_F toD2D(const RectF& rect) { return D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom); }

D2D1_COLOR_F toD2D(const Color& color) { return D2D1::ColorF(color.r, color.g, color.b, color.a); }

struct TextFormatSpec {
    float sizeDip;
    DWRITE_FONT_WEIGHT weight;
};

// Indexed by TextStyle: body, small, heading.
constexpr TextFormatSpec textFormats[] = {
    {13.0f, DWRITE_FONT_WEIGHT_NORMAL},
    {12.0f, DWRITE_FONT_WEIGHT_NORMAL},
    {20.0f, DWRITE_FONT_WEIGHT_BOLD},
};

// UI thread only, like everything that draws. The render target follows the
// window's DPI, so pages lay out in DIPs and come out sharp at any scale; the
// shell converts pointer pixels to the same DIPs.
class Direct2DBackendWin final : public IRenderBackend {
public:
    explicit Direct2DBackendWin(HWND window) : window_(window) {}

    bool initialize() {
        if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory_.GetAddressOf()))) return false;
        if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                       reinterpret_cast<IUnknown**>(writeFactory_.GetAddressOf())))) {
            return false;
        }
        for (std::size_t i = 0; i < formats_.size(); ++i) {
            if (FAILED(writeFactory_->CreateTextFormat(L"Consolas", nullptr, textFormats[i].weight,
                                                       DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                                       textFormats[i].sizeDip, L"en-us",
                                                       formats_[i].ReleaseAndGetAddressOf()))) {
                return false;
            }
            formats_[i]->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
        }
        return createTarget();
    }

    void fillRect(const RectF& rect, PaletteSlot slot) override { canvas_->FillRectangle(toD2D(rect), brush(slot)); }

    void fillRectColor(const RectF& rect, const Color& color) override {
        ComPtr<ID2D1SolidColorBrush> scrim;
        if (SUCCEEDED(canvas_->CreateSolidColorBrush(toD2D(color), scrim.GetAddressOf()))) {
            canvas_->FillRectangle(toD2D(rect), scrim.Get());
        }
    }

    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override {
        canvas_->DrawRectangle(toD2D(rect), brush(slot), stroke);
    }

    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override {
        canvas_->DrawLine(D2D1::Point2F(from.x, from.y), D2D1::Point2F(to.x, to.y), brush(slot), stroke);
    }

    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override {
        static_assert(sizeof(wchar_t) == sizeof(char16_t));
        canvas_->DrawText(reinterpret_cast<const WCHAR*>(text.data()), static_cast<UINT32>(text.size()),
                          formats_[static_cast<std::size_t>(style)].Get(), toD2D(rect), brush(slot),
                          D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
    }

    void pushClip(const RectF& rect) override {
        canvas_->PushAxisAlignedClip(toD2D(rect), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
        ++clipDepth_;
    }

    void popClip() override {
        if (clipDepth_ == 0) return;
        canvas_->PopAxisAlignedClip();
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
        if (SUCCEEDED(sink->Close())) canvas_->DrawGeometry(path.Get(), brush(slot), stroke);
    }

    float width() const override { return target_ ? target_->GetSize().width : 0.0f; }
    float height() const override { return target_ ? target_->GetSize().height : 0.0f; }
    bool hasTarget() const override { return true; }

    bool beginFrame(const Palette& palette, FrameStart start) override {
        if (!prepareCanvas()) return false;
        if (!brushes_[0]) createBrushes(palette);
        canvas_->BeginDraw();
        if (start == FrameStart::Clear) canvas_->Clear(toD2D(palette[PaletteSlot::Background]));
        return true;
    }

    void endFrame() override {
        // A frame given up by an exception may leave clips pushed; EndDraw
        // fails while any remain.
        while (clipDepth_ > 0) popClip();
        const HRESULT drawn = canvas_->EndDraw();
        const HRESULT shown = SUCCEEDED(drawn) ? showCanvas() : drawn;
        // After a display-driver reset every device resource is dead; the
        // next frame builds them again instead of drawing nothing forever.
        if (shown == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
            dropCanvas();
            target_.Reset();
        }
        contentsKept_ = SUCCEEDED(shown) && canvas_.Get() != nullptr;
    }

    bool keepsContents() const override { return contentsKept_; }

    bool visible() const override {
        if (IsIconic(window_)) return false;
        return !target_ || (target_->CheckWindowState() & D2D1_WINDOW_STATE_OCCLUDED) == 0;
    }

    void resize(unsigned width, unsigned height) override {
        if (!target_) return;
        followWindowDpi();
        target_->Resize(D2D1::SizeU(std::max(1u, width), std::max(1u, height)));
        dropCanvas();
    }

    void releasePaletteResources() override {
        for (auto& brush : brushes_) brush.Reset();
    }

private:
    bool createTarget() {
        RECT client{};
        GetClientRect(window_, &client);
        auto width = static_cast<UINT32>(std::max<LONG>(1, client.right - client.left));
        auto height = static_cast<UINT32>(std::max<LONG>(1, client.bottom - client.top));
        const auto dpi = static_cast<float>(windowDpi());
        D2D1_RENDER_TARGET_PROPERTIES properties =
            D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(), dpi, dpi);
        return SUCCEEDED(factory_->CreateHwndRenderTarget(
            properties, D2D1::HwndRenderTargetProperties(window_, D2D1::SizeU(width, height)),
            target_.ReleaseAndGetAddressOf()));
    }

    UINT windowDpi() const {
        const UINT dpi = GetDpiForWindow(window_);
        return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    }

    // The window moved to a display of another scale (WM_DPICHANGED).
    void followWindowDpi() {
        const auto dpi = static_cast<float>(windowDpi());
        float dpiX = 0, dpiY = 0;
        target_->GetDpi(&dpiX, &dpiY);
        if (dpiX == dpi && dpiY == dpi) return;
        target_->SetDpi(dpi, dpi);
        dropCanvas();
    }

    // Frames are drawn into a bitmap of the window's size that keeps its
    // pixels between frames, so a frame can repair a few rectangles of it;
    // each frame then shows the whole bitmap in the window.
    bool prepareCanvas() {
        if (!target_ && !createTarget()) return false;
        followWindowDpi();
        if (canvas_) return true;
        releasePaletteResources();
        return SUCCEEDED(target_->CreateCompatibleRenderTarget(canvas_.ReleaseAndGetAddressOf()));
    }

    HRESULT showCanvas() {
        ComPtr<ID2D1Bitmap> bitmap;
        HRESULT result = canvas_->GetBitmap(bitmap.GetAddressOf());
        if (FAILED(result)) return result;
        const D2D1_SIZE_F size = target_->GetSize();
        target_->BeginDraw();
        target_->DrawBitmap(bitmap.Get(), D2D1::RectF(0, 0, size.width, size.height), 1.0f,
                            D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
        return target_->EndDraw();
    }

    // Brushes belong to the canvas they were made on.
    void dropCanvas() {
        releasePaletteResources();
        canvas_.Reset();
        contentsKept_ = false;
    }

    void createBrushes(const Palette& palette) {
        for (std::size_t i = 0; i < brushes_.size(); ++i) {
            brushes_[i].Reset();
            canvas_->CreateSolidColorBrush(toD2D(palette.slots[i]), brushes_[i].GetAddressOf());
        }
    }

    ID2D1SolidColorBrush* brush(PaletteSlot slot) const { return brushes_[static_cast<std::size_t>(slot)].Get(); }

    HWND window_;
    int clipDepth_ = 0;
    ComPtr<ID2D1Factory> factory_;
    ComPtr<IDWriteFactory> writeFactory_;
    ComPtr<ID2D1HwndRenderTarget> target_;
    ComPtr<ID2D1BitmapRenderTarget> canvas_;
    bool contentsKept_ = false;
    std::array<ComPtr<IDWriteTextFormat>, 3> formats_;
    std::array<ComPtr<ID2D1SolidColorBrush>, paletteSlotCount> brushes_;
};

}  // namespace

std::unique_ptr<IRenderBackend> createDirect2DBackend(HWND window) {
    auto backend = std::make_unique<Direct2DBackendWin>(window);
    if (!backend->initialize()) return nullptr;
    return backend;
}

}  // namespace vtl::win
