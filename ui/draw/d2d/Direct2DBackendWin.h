#pragma once

#include <windows.h>

#include <memory>

#include "ui/draw/DrawSurface.h"

namespace vtl::win {

// The window's drawing backend over Direct2D and DirectWrite, or null when
// the factories, text formats or render target cannot be made.
std::unique_ptr<IRenderBackend> createDirect2DBackend(HWND window);

}  // namespace vtl::win
