/*
 * Works out how large a window must be outside for a client area given in DIPs, by asking Windows
 * for the frame that the window's own styles need at a DPI.
 */
#include "app/shell/ClientAreaSize.h"

#include "app/shell/DipScale.h"

namespace vtl::win {

namespace {

// GetDpiForWindow gives 0 for an invalid window.
unsigned dpiOf(HWND window) {
    const unsigned dpi = GetDpiForWindow(window);
    return dpi != 0 ? dpi : defaultDpi;
}

// `client` grown by the window's caption and borders at `dpi`.
SIZE outerSizeAround(HWND window, SIZE client, unsigned dpi) {
    RECT rect{0, 0, client.cx, client.cy};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&rect, style, GetMenu(window) != nullptr, exStyle, dpi);
    // The frame grows outwards from 0,0, so left and top turn negative and the size is the
    // difference.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

SIZE outerSizeForClientDips(HWND window, int widthDips, int heightDips) {
    const unsigned dpi = dpiOf(window);
    return outerSizeAround(window, {dipsToPixels(widthDips, dpi), dipsToPixels(heightDips, dpi)}, dpi);
}

SIZE outerSizeAtDpi(HWND window, SIZE outer, unsigned dpi) {
    const unsigned now = dpiOf(window);
    // An empty client area leaves just the frame. With frames of 16 and 22 pixels, a width of 1000
    // going from 96 to 144 DPI becomes 984 * 1.5 + 22 = 1498, not 1500.
    const SIZE frameNow = outerSizeAround(window, {0, 0}, now);
    const SIZE frameThen = outerSizeAround(window, {0, 0}, dpi);
    return {outerExtentAtDpi(outer.cx, frameNow.cx, frameThen.cx, now, dpi),
            outerExtentAtDpi(outer.cy, frameNow.cy, frameThen.cy, now, dpi)};
}

}  // namespace vtl::win
