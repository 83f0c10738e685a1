#pragma once

#include <memory>

#include "ui/draw/DrawSurface.h"

using cairo_t = struct _cairo;

namespace vtl::cairo {

// The window's drawing backend over Cairo and Pango. GTK hands out a Cairo
// context only inside its drawing callback, so the shell binds that context
// around each frame; between frames there is nothing to draw on and
// beginFrame() says so. Sizes and coordinates are in DIPs: GTK has already
// scaled the context to the display's device pixels.
class CairoBackend : public IRenderBackend {
public:
    // The context of the frame about to be drawn, or null once it is over.
    virtual void bindContext(cairo_t* context) = 0;
};

std::unique_ptr<CairoBackend> createCairoBackend();

}  // namespace vtl::cairo
