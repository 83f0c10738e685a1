#pragma once

#include <algorithm>

#include "ui/draw/Geometry.h"
#include "ui/frame/UiState.h"

namespace vtl {

// A scrolling page's range from the height of everything it laid out this
// frame: the offset is held inside it at draw time, so a wheel movement past
// either end is undone by the next frame.
inline void clampScroll(UiState& state, float contentHeight, const RectF& view) {
    state.maxScroll = std::max(0.0f, contentHeight - view.height());
    state.scrollOffset = std::clamp(state.scrollOffset, 0.0f, state.maxScroll);
}

}  // namespace vtl
