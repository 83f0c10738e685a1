/*
 * Draws the window's frames with Cairo, and their text with Pango, into one image that survives
 * from frame to frame. beginFrame opens a drawing context on that image, the drawing calls use it,
 * and endFrame closes it and records whether the image can still be repaired in part. The area of
 * each begun frame is queued until takeDamage collects it. A new size or scale drops the image, so
 * repairs are refused until a frame has cleared and covered the whole surface; the next clearing
 * frame makes the image again.
 */
#include "ui/draw/cairo/CairoBackend.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <string>

#include "ui/draw/KeptContents.h"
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

// UI thread only, like everything that draws. The layouts outlive frames:
// each is re-bound to the frame's context before it is used.
class CairoPangoBackend final : public CairoBackend {
public:
    CairoPangoBackend() {
        for (std::size_t i = 0; i < descriptions_.size(); ++i) {
            PangoFontDescription* description = pango_font_description_new();
            pango_font_description_set_family(description, monospacedFamily);
            pango_font_description_set_weight(description, textWeights[i]);
            // An absolute size is in device units rather than points, so no font resolution enters
            // into it: body text is 13 * 1024 = 13312 Pango units.
            pango_font_description_set_absolute_size(description,
                                                     fontSizeDips(static_cast<TextStyle>(i)) * PANGO_SCALE);
            descriptions_[i] = description;
        }
    }

    ~CairoPangoBackend() override {
        dropCanvas();
        for (PangoLayout* layout : layouts_) {
            if (layout) g_object_unref(layout);
        }
        for (PangoFontDescription* description : descriptions_) pango_font_description_free(description);
    }

    CairoPangoBackend(const CairoPangoBackend&) = delete;
    CairoPangoBackend& operator=(const CairoPangoBackend&) = delete;

    void setScale(int scale) override {
        if (scale == scale_ || scale < 1) return;
        scale_ = scale;
        dropCanvas();
    }

    void setVisible(bool visible) override { visible_ = visible; }

    int scale() const override { return scale_; }
    // Null again after a resize or a change of scale. The backend owns the surface, so a pointer
    // held across either one dangles unless its holder took a reference.
    cairo_surface_t* canvas() const override { return canvas_; }

    std::vector<RectF> takeDamage() override {
        std::vector<RectF> taken;
        taken.swap(damage_);
        return taken;
    }

    void fillRect(const RectF& rect, PaletteSlot slot) override { fillRectColor(rect, palette_[slot]); }

    void fillRectColor(const RectF& rect, const Color& color) override {
        setColor(color);
        addRectangle(rect);
        cairo_fill(context_);
    }

    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override {
        setColor(palette_[slot]);
        cairo_set_line_width(context_, stroke);
        // A line join stays set in the context for the rest of the frame, so a polyline drawn
        // earlier would otherwise round these corners.
        cairo_set_line_join(context_, CAIRO_LINE_JOIN_MITER);
        addRectangle(rect);
        cairo_stroke(context_);
    }

    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override {
        const PointF points[] = {from, to};
        drawPolyline(points, slot, stroke);
    }

    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override {
        PangoLayout* layout = layoutFor(style);
        const std::string utf8 = toUtf8(text);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        // The save and restore confine the clip to this text; inside a pushed clip the two
        // intersect.
        cairo_save(context_);
        addRectangle(rect);
        cairo_clip(context_);
        setColor(palette_[slot]);
        cairo_move_to(context_, rect.left, rect.top);
        pango_cairo_show_layout(context_, layout);
        cairo_restore(context_);
    }

    void pushClip(const RectF& rect) override {
        cairo_save(context_);
        addRectangle(rect);
        cairo_clip(context_);
    }

    // Needs a matching pushClip in the same frame: a restore without a save puts the context in an
    // error state, and endFrame then counts the frame as not drawn.
    void popClip() override { cairo_restore(context_); }

    void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) override {
        if (points.size() < 2) return;
        setColor(palette_[slot]);
        cairo_set_line_width(context_, stroke);
        // Round joins keep a sharp peak within half the stroke of its
        // point, where a frame's damage expects it; a mitre would reach
        // several strokes further.
        cairo_set_line_join(context_, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(context_, points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(context_, points[i].x, points[i].y);
        cairo_stroke(context_);
    }

    float width() const override { return width_; }
    float height() const override { return height_; }
    float pixelsPerDip() const override { return static_cast<float>(scale_); }
    // The window's canvas exists for the backend's whole life.
    bool hasTarget() const override { return true; }

    bool beginFrame(const Palette& palette, FrameStart start, const RectF& area) override {
        // A repair gets past this check only while the canvas still exists, because dropCanvas
        // also loses the contents. So only a clearing frame goes on to create one.
        if (!contents_.allows(start)) return false;
        if (!canvas_ && !createCanvas()) return false;
        // On an 800 x 600 surface a cleared area from 0,0 to 800,600 is whole. One ending at
        // 400,600 is not, and if drawn it leaves the contents kept or lost as they were.
        wholeFrame_ = start == FrameStart::Clear && area.left <= 0 && area.top <= 0 && area.right >= width_ &&
                      area.bottom >= height_;
        palette_ = palette;
        damage_.push_back(area);
        context_ = cairo_create(canvas_);
        if (start == FrameStart::Clear) {
            setColor(palette_[PaletteSlot::Background]);
            cairo_paint(context_);
        }
        return true;
    }

    void endFrame() override {
        // A Cairo context holds on to its error, so this one check covers the drawing calls of the
        // frame; it has to come before the context is destroyed.
        const bool drawn = cairo_status(context_) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(context_);
        context_ = nullptr;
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
        // 800 x 600 DIPs at scale 2 make 1600 x 1200 pixels, and the device scale set below lets
        // drawing stay in DIPs.
        canvas_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width_) * scale_,
                                             static_cast<int>(height_) * scale_);
        // Cairo reports failure through an error surface, not null. Dropping it sets canvas_ back
        // to null, so the next clearing frame tries again.
        if (cairo_surface_status(canvas_) != CAIRO_STATUS_SUCCESS) {
            dropCanvas();
            return false;
        }
        cairo_surface_set_device_scale(canvas_, scale_, scale_);
        return true;
    }

    void dropCanvas() {
        if (canvas_) cairo_surface_destroy(canvas_);
        canvas_ = nullptr;
        contents_.lose();
    }

    // A layout keeps the font map of the context it was made for; one made
    // for an earlier frame's context is updated rather than rebuilt.
    PangoLayout* layoutFor(TextStyle style) {
        PangoLayout*& layout = layouts_[static_cast<std::size_t>(style)];
        if (!layout) {
            layout = pango_cairo_create_layout(context_);
            pango_layout_set_font_description(layout, descriptions_[static_cast<std::size_t>(style)]);
            // A width of -1 turns wrapping off, and single-paragraph mode keeps a line break in
            // the text from starting a new line, so long text runs on until drawText's clip cuts
            // it.
            pango_layout_set_width(layout, -1);
            pango_layout_set_single_paragraph_mode(layout, TRUE);
        } else {
            pango_cairo_update_layout(context_, layout);
        }
        return layout;
    }

    void setColor(const Color& color) { cairo_set_source_rgba(context_, color.r, color.g, color.b, color.a); }

    void addRectangle(const RectF& rect) {
        cairo_rectangle(context_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }

    cairo_surface_t* canvas_ = nullptr;
    // Set only between a successful beginFrame and its endFrame; the drawing calls use it
    // unchecked.
    cairo_t* context_ = nullptr;
    int scale_ = 1;
    bool visible_ = true;
    KeptContents contents_;
    bool wholeFrame_ = false;
    Palette palette_ = paletteFor(Theme::GreenPhosphor);
    float width_ = 0;
    float height_ = 0;
    std::vector<RectF> damage_;
    std::array<PangoFontDescription*, 3> descriptions_{};
    std::array<PangoLayout*, 3> layouts_{};
};

}  // namespace

std::unique_ptr<CairoBackend> createCairoBackend() { return std::make_unique<CairoPangoBackend>(); }

}  // namespace vtl::cairo
