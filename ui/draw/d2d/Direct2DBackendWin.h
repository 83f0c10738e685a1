#pragma once

#include <windows.h>

#include <memory>

#include "ui/draw/DrawSurface.h"

namespace vtl::win {

// The window's drawing backend over Direct2D and DirectWrite. Besides the
// frames, the window procedure asks it for the part of the window the system
// wants painted again.
class Direct2DBackend : public IRenderBackend {
public:
    // Copies `area` (pixels) of the kept pixels onto `dc`, the window's
    // paint device context. False, copying nothing, while they do not hold
    // the last frame whole: a frame must be drawn instead.
    virtual bool showKept(HDC dc, const RECT& area) const = 0;
};

// Null when the factories, text formats or render target cannot be made.
std::unique_ptr<Direct2DBackend> createDirect2DBackend(HWND window);

}  // namespace vtl::win
