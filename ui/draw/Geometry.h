#pragma once

namespace vtl {

// Client-area coordinates: pixels, origin at the top left.
struct PointF {
    float x = 0;
    float y = 0;

    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    // Edges count as inside: hit tests of the pages and rail are inclusive.
    bool contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }

    friend bool operator==(const RectF&, const RectF&) = default;
};

// The part of `rect` inside `clip`; a rectangle with no area when they do not
// overlap.
inline RectF intersect(const RectF& rect, const RectF& clip) {
    RectF out{rect.left > clip.left ? rect.left : clip.left, rect.top > clip.top ? rect.top : clip.top,
              rect.right < clip.right ? rect.right : clip.right,
              rect.bottom < clip.bottom ? rect.bottom : clip.bottom};
    if (out.right < out.left) out.right = out.left;
    if (out.bottom < out.top) out.bottom = out.top;
    return out;
}

}  // namespace vtl
