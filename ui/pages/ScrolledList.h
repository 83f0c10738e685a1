#pragma once

#include <cstddef>

#include "ui/draw/Geometry.h"

namespace vtl {

inline constexpr float listRowHeight = 20;

// Calls visit(i, rowRect) for each of `count` rows of a list scrolled by
// `offset` whose row overlaps the clip vertically, edges included.
template <typename Visit>
void forVisibleRows(std::size_t count, const RectF& clip, float offset, Visit visit) {
    for (std::size_t i = 0; i < count; ++i) {
        float y = clip.top - offset + listRowHeight * static_cast<float>(i);
        if (y + listRowHeight < clip.top) continue;
        if (y > clip.bottom) break;
        visit(i, RectF{clip.left, y, clip.right, y + listRowHeight});
    }
}

}  // namespace vtl
