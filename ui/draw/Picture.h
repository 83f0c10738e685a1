#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>

#include "ui/draw/DrawList.h"

namespace vtl {

// Part of a frame drawn again off the window, as a picture a person can
// keep: the calls the frame recorded for it, the window's DIPs it covers
// (the picture's top-left corner is the area's) and the window's scale.
struct PictureRequest {
    std::span<const DrawCall> calls;
    RectF area;
    float pixelsPerDip = 1;
    Palette palette{};
};

// The picture's width or height in pixels: the DIPs at the scale, a
// partly covered pixel counted whole.
inline int picturePixels(float dips, float pixelsPerDip) {
    return std::max(1, static_cast<int>(std::ceil(dips * pixelsPerDip - 0.01f)));
}

// Draws the calls into an off-screen image of the area's size at the scale
// and returns it encoded as PNG; empty when it could not be made. Each
// platform's drawing backend provides one, drawing as it draws the window.
using PngEncoder = std::function<std::string(const PictureRequest&)>;

}  // namespace vtl
