#pragma once

#include <memory>
#include <vector>

#include "ui/draw/DrawSurface.h"

using cairo_surface_t = struct _cairo_surface;

namespace vtl::cairo {

// The window's drawing backend over Cairo and Pango. Frames are drawn into
// an image of the window's size in device pixels that keeps its pixels
// between frames, so a frame may repair a few rectangles of it; the window
// shows that image, taking again only the areas frames drew in. Sizes and
// coordinates are in DIPs.
class CairoBackend : public IRenderBackend {
public:
    // Device pixels per DIP on the window's display.
    virtual void setScale(int scale) = 0;
    // False while the window is minimised.
    virtual void setVisible(bool visible) = 0;
    virtual int scale() const = 0;
    // The image frames are drawn in (device pixels); null until the first frame.
    virtual cairo_surface_t* canvas() const = 0;
    // The areas frames drew in since the last call, in DIPs.
    virtual std::vector<RectF> takeDamage() = 0;
};

std::unique_ptr<CairoBackend> createCairoBackend();

}  // namespace vtl::cairo
