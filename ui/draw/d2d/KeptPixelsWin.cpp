/*
 * Keeps a 32-bit bitmap selected into a memory device context, so that drawing on the context
 * changes the bitmap and BitBlt can copy parts of it to the window. prepare must succeed before
 * show or copyTo can copy anything, and after release both return false.
 */
#include "ui/draw/d2d/KeptPixelsWin.h"

namespace vtl::win {

KeptPixels::~KeptPixels() { release(); }

void KeptPixels::release() {
    if (dc_) {
        // GDI does not delete a bitmap that is still selected into a context, so the one it
        // replaced goes back in first.
        SelectObject(dc_, replaced_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    replaced_ = nullptr;
    width_ = height_ = 0;
}

bool KeptPixels::prepare(UINT width, UINT height) {
    // An unchanged size keeps the bitmap and its pixels, which is what lets a frame repair part of
    // them.
    if (dc_ && width == width_ && height == height_) return true;
    release();
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = static_cast<LONG>(width);
    format.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, like the window
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = dc_ ? CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
        release();
        return false;
    }
    replaced_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
}

bool KeptPixels::show(HWND window, const RECT& area) const {
    if (!dc_) return false;
    HDC screen = GetDC(window);
    if (!screen) return false;
    const bool copied = copyTo(screen, area);
    ReleaseDC(window, screen);
    return copied;
}

bool KeptPixels::copyTo(HDC target, const RECT& area) const {
    return dc_ && BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_, area.left,
                         area.top, SRCCOPY) != FALSE;
}

}  // namespace vtl::win
