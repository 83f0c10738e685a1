#pragma once

#include <windows.h>

namespace vtl::win {

// The window's pixels, kept in memory between frames: a frame draws into
// them and then shows the window just the part it changed. UI thread only.
class KeptPixels {
public:
    KeptPixels() = default;
    ~KeptPixels();
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    // Ready to draw on at `width` x `height` pixels. Pixels of an earlier
    // size are gone: the next frame must cover them all.
    bool prepare(UINT width, UINT height);
    void release();
    // The memory device context that holds the pixels; null until prepared.
    HDC dc() const { return dc_; }
    // Copies `area` (pixels) of the kept pixels onto the window; false when
    // the window did not take them.
    bool show(HWND window, const RECT& area) const;
    // The same onto a device context of the window's.
    bool copyTo(HDC target, const RECT& area) const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ replaced_ = nullptr;
    UINT width_ = 0;
    UINT height_ = 0;
};

}  // namespace vtl::win
