#pragma once

#include <cmath>

// The window draws and lays out in device-independent pixels (1/96 inch);
// Windows reports pointer positions and window sizes in physical pixels at
// the window's DPI. These two conversions are the only place the two meet.

namespace vtl {

constexpr unsigned defaultDpi = 96;

// A pointer coordinate in pixels as the DIP it falls on; a DPI of 0 (no
// answer from the system) counts as 96.
inline int pixelsToDips(int pixels, unsigned dpi) {
    if (dpi == 0 || dpi == defaultDpi) return pixels;
    return static_cast<int>(std::lround(static_cast<double>(pixels) * defaultDpi / dpi));
}

// A size in DIPs as whole pixels at `dpi`, for window sizes.
inline int dipsToPixels(int dips, unsigned dpi) {
    if (dpi == 0) return dips;
    return static_cast<int>(std::lround(static_cast<double>(dips) * dpi / defaultDpi));
}

// One extent of a window's outer size, `outer` pixels at `fromDpi`, as the
// outer extent at `toDpi` that keeps its client extent in DIPs. The caption
// and borders, `frameFrom` and `frameTo` pixels of it at each DPI, do not
// scale with the DPI as the client area does, so only the client part is
// scaled. A DPI of 0 counts as 96.
inline int outerExtentAtDpi(int outer, int frameFrom, int frameTo, unsigned fromDpi, unsigned toDpi) {
    if (fromDpi == 0) fromDpi = defaultDpi;
    if (toDpi == 0) toDpi = defaultDpi;
    const int client = outer > frameFrom ? outer - frameFrom : 0;
    return static_cast<int>(std::lround(static_cast<double>(client) * toDpi / fromDpi)) + frameTo;
}

}  // namespace vtl
