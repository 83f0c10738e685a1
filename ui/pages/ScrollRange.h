#pragma once

#include <algorithm>

#include "ui/draw/Geometry.h"

namespace vtl {

// How far the page shown is scrolled, and how far its last frame let it go.
struct ScrollState {
    float scrollOffset = 0;
    float maxScroll = 0;
};

// A scrolling page's range from the height of everything it laid out this
// frame: the offset is held inside it at draw time, so a wheel movement past
// either end is undone by the next frame.
inline void clampScroll(ScrollState& scroll, float contentHeight, const RectF& view) {
    scroll.maxScroll = std::max(0.0f, contentHeight - view.height());
    scroll.scrollOffset = std::clamp(scroll.scrollOffset, 0.0f, scroll.maxScroll);
}

}  // namespace vtl
