#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/draw/DrawSurface.h"

namespace vtl {

// One drawing call kept as data, for tests that ask what a frame drew.
struct DrawCall {
    enum class Kind : std::uint8_t { Clear, FillRect, FillRectColor, OutlineRect, Line, Text, PushClip, PopClip, Polyline };

    Kind kind = Kind::Clear;
    RectF rect;  // also the two end points of a line: left/top and right/bottom
    PaletteSlot slot = PaletteSlot::Background;
    Color color;  // FillRectColor only
    float stroke = 0;
    TextStyle style = TextStyle::Body;
    std::u16string text;
    std::vector<PointF> points;

    std::string utf8() const;

    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

// The frame's draw list: a render backend with no pixels that keeps every
// call of every frame since the last clear() as data, so two frames can be
// compared and tests can ask what a frame drew. It has a target of the size
// given; as a window's backend it keeps its contents and is visible unless a
// test says otherwise.
class DrawList final : public IRenderBackend {
public:
    explicit DrawList(float width = 1180, float height = 760) : width_(width), height_(height) {}

    void fillRect(const RectF& rect, PaletteSlot slot) override;
    void fillRectColor(const RectF& rect, const Color& color) override;
    void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) override;
    void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) override;
    void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) override;
    void pushClip(const RectF& rect) override;
    void popClip() override;
    void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) override;

    float width() const override { return width_; }
    float height() const override { return height_; }
    float pixelsPerDip() const override { return pixelsPerDip_; }
    void setPixelsPerDip(float scale) { pixelsPerDip_ = scale; }
    bool hasTarget() const override { return true; }
    bool beginFrame(const Palette& palette, FrameStart start, const RectF& area) override;
    void endFrame() override { ++framesEnded_; }
    bool keepsContents() const override { return true; }
    bool visible() const override { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    void resize(unsigned width, unsigned height) override;
    void releasePaletteResources() override { ++paletteReleases_; }

    const std::vector<DrawCall>& calls() const { return calls_; }
    // Forgets every call and frame area. The calls' texts and point lists
    // are kept empty for the next frame's calls of their kind, so a frame
    // like the last one takes no new memory for them.
    void clear();
    // Every text call, in order, as UTF-8.
    std::vector<std::string> texts() const;
    // The first text call whose text contains `part`; null when none does.
    const DrawCall* findText(std::string_view part) const;
    std::vector<const DrawCall*> ofKind(DrawCall::Kind kind) const;
    const Palette& lastPalette() const { return palette_; }
    int framesEnded() const { return framesEnded_; }
    int paletteReleases() const { return paletteReleases_; }
    // The area of each frame begun since the last clear().
    const std::vector<RectF>& frameAreas() const { return frameAreas_; }

private:
    DrawCall& add(DrawCall::Kind kind);

    float width_;
    float height_;
    float pixelsPerDip_ = 1;
    Palette palette_{};
    std::vector<RectF> frameAreas_;
    std::vector<DrawCall> calls_;
    // Storage of cleared calls, the first call's last: the next frame's
    // n-th text takes the buffer of this frame's n-th text.
    std::vector<std::u16string> spareTexts_;
    std::vector<std::vector<PointF>> sparePoints_;
    bool visible_ = true;
    int framesEnded_ = 0;
    int paletteReleases_ = 0;
};

// Draws one kept call again on `surface`. A Clear is the frame's start, not
// a drawing: it is left to the surface's own beginFrame.
void replay(const DrawCall& call, IDrawSurface& surface);

}  // namespace vtl
