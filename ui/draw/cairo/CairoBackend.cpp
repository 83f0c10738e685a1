/*
 * Frames are drawn through a CairoDrawing into one image surface that outlives them, so a later
 * frame can repair part of it. beginFrame makes the canvas if needed, records the area as damage
 * and binds a fresh context, which the drawing calls use until endFrame destroys it. The
 * kept-contents state decides whether a repair may start, and dropping the canvas resets it. The
 * window side collects the recorded areas with takeDamage and reads the image from canvas.
 */
#include "ui/draw/cairo/CairoBackend.h"

#include <algorithm>

#include "ui/draw/KeptContents.h"
#include "ui/draw/cairo/CairoDrawing.h"

namespace vtl::cairo {

namespace {

// UI thread only, like everything that draws.
class CairoPangoBackend final : public CairoBackend {
public:
    CairoPangoBackend() = default;
    ~CairoPangoBackend() override { dropCanvas(); }
    CairoPangoBackend(const CairoPangoBackend&) = delete;
    CairoPangoBackend& operator=(const CairoPangoBackend&) = delete;

    // A new scale changes the image's pixel size, so the canvas is dropped and the next frame must
    // start with Clear. An unchanged scale returns early and keeps the pixels.
    void setScale(int scale) override {
        if (scale == scale_ || scale < 1) return;
        scale_ = scale;
        dropCanvas();
    }

    void setVisible(bool visible) override { visible_ = visible; }

    int scale() const override { return scale_; }
    cairo_surface_t* canvas() const override { return canvas_; }

    // Swapping with an empty list hands each area over once and leaves the member ready for the
    // next frames.
    std::vector<RectF> takeDamage() override {
        std::vector<RectF> taken;
        taken.swap(damage_);
        return taken;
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

    float width() const override { return width_; }
    float height() const override { return height_; }
    float pixelsPerDip() const override { return static_cast<float>(scale_); }
    // The window's canvas exists for the backend's whole life.
    bool hasTarget() const override { return true; }

    bool beginFrame(const Palette& palette, FrameStart start, const RectF& area) override {
        if (!contents_.allows(start)) return false;
        if (!canvas_ && !createCanvas()) return false;
        // A Clear whose area misses part of the surface is not whole: at 1180 x 760, an area
        // ending at 700 cannot win back lost contents.
        wholeFrame_ = start == FrameStart::Clear && area.left <= 0 && area.top <= 0 && area.right >= width_ &&
                      area.bottom >= height_;
        damage_.push_back(area);
        drawing_.bind(cairo_create(canvas_), palette);
        if (start == FrameStart::Clear) drawing_.clear();
        return true;
    }

    void endFrame() override {
        cairo_t* context = drawing_.context();
        // Cairo keeps a context's first error, so one check covers the whole frame, but it must
        // come before the context is destroyed.
        const bool drawn = cairo_status(context) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(context);
        drawing_.bind(nullptr, drawing_.palette());
        cairo_surface_flush(canvas_);
        contents_.frameEnded(wholeFrame_, drawn);
    }

    bool keepsContents() const override { return contents_.kept(); }
    bool visible() const override { return visible_; }

    void resize(unsigned width, unsigned height) override {
        width_ = static_cast<float>(std::max(1u, width));
        height_ = static_cast<float>(std::max(1u, height));
        dropCanvas();
    }

    // Colours are taken from the palette each frame; nothing is cached.
    void releasePaletteResources() override {}

private:
    bool createCanvas() {
        // The image is sized in device pixels: 1180 x 760 DIPs at scale 2 make 2360 x 1520.
        canvas_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width_) * scale_,
                                             static_cast<int>(height_) * scale_);
        // Cairo reports failure through the surface's status, not a null pointer, so the error
        // surface is destroyed too.
        if (cairo_surface_status(canvas_) != CAIRO_STATUS_SUCCESS) {
            dropCanvas();
            return false;
        }
        // With this scale the drawing calls can pass DIPs: at scale 2, x = 10 lands on pixel 20.
        cairo_surface_set_device_scale(canvas_, scale_, scale_);
        return true;
    }

    void dropCanvas() {
        if (canvas_) cairo_surface_destroy(canvas_);
        canvas_ = nullptr;
        contents_.lose();
    }

    CairoDrawing drawing_;
    cairo_surface_t* canvas_ = nullptr;
    int scale_ = 1;
    bool visible_ = true;
    KeptContents contents_;
    bool wholeFrame_ = false;
    float width_ = 0;
    float height_ = 0;
    std::vector<RectF> damage_;
};

}  // namespace

std::unique_ptr<CairoBackend> createCairoBackend() { return std::make_unique<CairoPangoBackend>(); }

}  // namespace vtl::cairo
