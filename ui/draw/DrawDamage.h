#pragma once

#include <span>
#include <vector>

#include "ui/draw/DrawList.h"

namespace vtl {

// Where each call of a frame can leave pixels on a surface the size of
// `extent`: its shape grown by its stroke and a pixel of anti-aliasing,
// cut to the clips pushed before it. Text never wraps and is not cut at its
// rectangle: a text call reaches as far right as its characters can and one
// line height below its top. Clip calls touch nothing themselves: theirs is the clip's
// own rectangle, so a moved clip repaints both where it was and where it is.
std::vector<RectF> callBounds(std::span<const DrawCall> calls, const RectF& extent);

inline bool overlaps(const RectF& a, const RectF& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline float area(const RectF& rect) { return rect.width() * rect.height(); }

// The smallest rectangle holding both.
RectF unite(const RectF& a, const RectF& b);

// A few rectangles covering all of `damage`: overlapping ones become their
// union, then the pair whose union adds the least area is joined until at
// most `limit` remain. Edges are moved out to whole device pixels
// (`pixelsPerDip` of them to a unit), so a repair's clip, its clear and the
// part of the window shown again fall on the same pixels at any scale.
std::vector<RectF> mergeDamage(std::vector<RectF> damage, std::size_t limit, float pixelsPerDip);

}  // namespace vtl
