#pragma once

#include <windows.h>

namespace vtl::win {

// The outer size `window` needs for a client area of `widthDips` x
// `heightDips` at its DPI. The caption and borders are those of the window's
// own styles at that DPI, as Windows draws them for a per-monitor aware
// window, so the pages get the whole size they are laid out for.
SIZE outerSizeForClientDips(HWND window, int widthDips, int heightDips);

// The outer size, now `outer` at the window's DPI, that keeps its client
// area's size in DIPs at `dpi`: the window moves to a display of another
// scale.
SIZE outerSizeAtDpi(HWND window, SIZE outer, unsigned dpi);

}  // namespace vtl::win
