#pragma once

#include <optional>

#include "ui/draw/Geometry.h"

namespace vtl {

// The part of a scrolled row that a click may hit: only what shows inside the
// list's clip. A row half under the status bar or the header band must not
// answer a click there on behalf of the row hidden behind it. Nothing when no
// area of the row shows (a row that merely touches the clip's edge).
inline std::optional<RectF> visibleRegion(const RectF& row, const RectF& clip) {
    RectF visible = intersect(row, clip);
    if (visible.width() <= 0 || visible.height() <= 0) return std::nullopt;
    return visible;
}

}  // namespace vtl
