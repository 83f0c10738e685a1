#pragma once

#include <span>
#include <string_view>

#include "ui/draw/Geometry.h"
#include "ui/draw/Palette.h"

namespace vtl {

// The three text formats: one monospaced family, 13, 12 and 20 DIP (the last
// bold). Text is drawn from the top-left of its rectangle and never wraps.
enum class TextStyle : std::uint8_t { Body = 0, Small = 1, Heading = 2 };

// Everything a page may draw. Colours are palette slots so the current theme
// applies; the one exception is the confirmation scrim, a translucent black.
// Nothing outside a pushed clip is drawn.
class IDrawSurface {
public:
    virtual void fillRect(const RectF& rect, PaletteSlot slot) = 0;
    virtual void fillRectColor(const RectF& rect, const Color& color) = 0;
    virtual void outlineRect(const RectF& rect, PaletteSlot slot, float stroke) = 0;
    virtual void drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) = 0;
    virtual void drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) = 0;
    virtual void pushClip(const RectF& rect) = 0;
    virtual void popClip() = 0;
    // An open figure through the points in order.
    virtual void drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) = 0;
    virtual ~IDrawSurface() = default;
};

// How a frame starts on a window's surface: cleared to the background, or
// over what the last frame left there (a frame that repairs only the parts
// that changed).
enum class FrameStart : std::uint8_t { Clear, KeepContents };

// A drawing surface that belongs to a window: the frame bracket and the size.
class IRenderBackend : public IDrawSurface {
public:
    // Size of the drawing area in DIPs; 0 x 0 until a target exists.
    virtual float width() const = 0;
    virtual float height() const = 0;
    // Device pixels per DIP: a frame drawing part of the surface keeps its
    // edges on whole pixels.
    virtual float pixelsPerDip() const = 0;
    virtual bool hasTarget() const = 0;
    // Starts a frame that changes only `area` (DIPs, on whole pixels), and
    // the window shows only that area again: with Clear the whole surface,
    // cleared to the palette's background; with KeepContents a part drawn
    // over what earlier frames left there. Brushes follow the palette given.
    // False when there is nothing to draw on this time (a lost device that
    // could not be re-created yet): skip the frame.
    virtual bool beginFrame(const Palette& palette, FrameStart start, const RectF& area) = 0;
    // Whether the pixels of the last frame ended are still there to draw
    // over. False after a resize or a lost device, until a frame is drawn.
    virtual bool keepsContents() const = 0;
    // False while the window cannot be seen (minimised or fully covered):
    // nothing is worth drawing then.
    virtual bool visible() const = 0;
    virtual void endFrame() = 0;
    virtual void resize(unsigned width, unsigned height) = 0;
    // The palette changed: colours made for the old one must not be used again.
    virtual void releasePaletteResources() = 0;
};

}  // namespace vtl
