#include "ui/draw/DrawDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/draw/TextMetrics.h"

namespace vtl {

namespace {

// Anti-aliased edges spill into the next pixel.
constexpr float antialiasMargin = 1.0f;

// Text is drawn from its rectangle's top left and is neither wrapped nor
// cut there, so its glyphs decide where it ends. A line of each style is at
// most half as tall again as its font size. The faces are monospaced at
// 0.55 to 0.6 em; a glyph from a fallback face (a wide ideograph, an emoji)
// may take a whole em, so each UTF-16 unit is allowed a quarter more.
RectF textBounds(const DrawCall& call, const RectF& extent) {
    const float size = fontSizeDips(call.style);
    const float reach = call.rect.left + 2 + static_cast<float>(call.text.size()) * size * 1.25f;
    return {call.rect.left - 2, call.rect.top - 2, std::min(extent.right, reach),
            std::max(call.rect.bottom, call.rect.top + size * 1.5f) + 2};
}

RectF grown(const RectF& rect, float by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

RectF ordered(const RectF& rect) {
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
            std::max(rect.top, rect.bottom)};
}

RectF pointsBox(const std::vector<PointF>& points) {
    if (points.empty()) return {};
    RectF box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const PointF& point : points) box = unite(box, {point.x, point.y, point.x, point.y});
    return box;
}

// How far a mitred corner reaches from its point, in half strokes, at most:
// the miter limit of both backends' default joins.
constexpr float miterLimit = 10.0f;

// Where a polyline's stroke reaches: half the stroke around its points, and
// the tip of a mitred join at each corner. Both backends ask for round
// joins, which stay within half the stroke of their point, but Wine's
// Direct2D mitres every corner whatever the stroke style says, and a sharp
// peak's tip lies several strokes past the peak.
RectF strokedPolyline(const std::vector<PointF>& points, float stroke) {
    RectF box = grown(pointsBox(points), stroke / 2);
    const auto unit = [](float x, float y) {
        const float length = std::hypot(x, y);
        return length > 0 ? PointF{x / length, y / length} : PointF{};
    };
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const PointF& at = points[i];
        const PointF in = unit(at.x - points[i - 1].x, at.y - points[i - 1].y);
        const PointF out = unit(points[i + 1].x - at.x, points[i + 1].y - at.y);
        // The tip lies along the corner's outer bisector, half a stroke over
        // the sine of half the angle between the two segments away.
        const PointF outward = unit(in.x - out.x, in.y - out.y);
        const float cosine = std::clamp(-(in.x * out.x + in.y * out.y), -1.0f, 1.0f);
        const float halfSine = std::sqrt((1 - cosine) / 2);
        const float reach = stroke / 2 * (halfSine > 1 / miterLimit ? 1 / halfSine : miterLimit);
        const PointF tip{at.x + outward.x * reach, at.y + outward.y * reach};
        box = unite(box, {tip.x, tip.y, tip.x, tip.y});
    }
    return box;
}

RectF shapeOf(const DrawCall& call, const RectF& extent) {
    using Kind = DrawCall::Kind;
    switch (call.kind) {
    case Kind::Clear: return extent;
    case Kind::FillRect:
    case Kind::FillRectColor:
    case Kind::PushClip: return grown(call.rect, antialiasMargin);
    case Kind::OutlineRect:
    case Kind::Line: return grown(ordered(call.rect), call.stroke / 2 + antialiasMargin);
    case Kind::Polyline: return grown(strokedPolyline(call.points, call.stroke), antialiasMargin);
    case Kind::Text: return textBounds(call, extent);
    case Kind::PopClip: break;
    }
    return {};
}

RectF wholePixels(const RectF& rect, float pixelsPerDip) {
    const auto down = [pixelsPerDip](float dips) { return std::floor(dips * pixelsPerDip) / pixelsPerDip; };
    const auto up = [pixelsPerDip](float dips) { return std::ceil(dips * pixelsPerDip) / pixelsPerDip; };
    return {down(rect.left), down(rect.top), up(rect.right), up(rect.bottom)};
}

bool joinOverlapping(std::vector<RectF>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            if (!overlaps(rects[i], rects[j])) continue;
            rects[i] = unite(rects[i], rects[j]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            return true;
        }
    }
    return false;
}

void joinCheapestPair(std::vector<RectF>& rects) {
    std::size_t bestI = 0, bestJ = 1;
    float bestGrowth = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const float growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
            if (growth < bestGrowth) {
                bestGrowth = growth;
                bestI = i;
                bestJ = j;
            }
        }
    }
    rects[bestI] = unite(rects[bestI], rects[bestJ]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
}

}  // namespace

RectF unite(const RectF& a, const RectF& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

std::vector<RectF> callBounds(std::span<const DrawCall> calls, const RectF& extent) {
    std::vector<RectF> bounds;
    bounds.reserve(calls.size());
    std::vector<RectF> clips{extent};
    for (const DrawCall& call : calls) {
        bounds.push_back(intersect(shapeOf(call, extent), clips.back()));
        if (call.kind == DrawCall::Kind::PushClip) clips.push_back(intersect(call.rect, clips.back()));
        if (call.kind == DrawCall::Kind::PopClip && clips.size() > 1) clips.pop_back();
    }
    return bounds;
}

std::vector<RectF> mergeDamage(std::vector<RectF> damage, std::size_t limit, float pixelsPerDip) {
    std::erase_if(damage, [](const RectF& rect) { return !(area(rect) > 0); });
    if (!(pixelsPerDip > 0)) pixelsPerDip = 1;
    for (RectF& rect : damage) rect = wholePixels(rect, pixelsPerDip);
    while (joinOverlapping(damage)) {
    }
    while (damage.size() > std::max<std::size_t>(limit, 1)) {
        joinCheapestPair(damage);
        while (joinOverlapping(damage)) {
        }
    }
    return damage;
}

}  // namespace vtl
