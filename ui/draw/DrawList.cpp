/*
 * Records each drawing call as a DrawCall in order, and can play one back onto another surface.
 * Every recording method goes through add() and then fills in the fields its kind uses. Calls pile
 * up across frames until clear(), which hands the text and point buffers to spare lists that later
 * drawText and drawPolyline calls take from.
 */
#include "ui/draw/DrawList.h"

#include <algorithm>
#include <utility>

#include "ui/text/TextUtf16.h"

namespace vtl {

std::string DrawCall::utf8() const { return toUtf8(text); }

namespace {

// A buffer from `spare` with the capacity it had, for the caller to assign
// over; a new one when none is left.
template <typename Buffer>
Buffer takeSpare(std::vector<Buffer>& spare) {
    // With no spare left, as in the first frame, the buffer starts empty and allocates as it is
    // filled.
    if (spare.empty()) return {};
    Buffer buffer = std::move(spare.back());
    spare.pop_back();
    return buffer;
}

}  // namespace

void DrawList::clear() {
    // Backwards, because takeSpare takes from the end. Texts A then B are stored as B, A, so the
    // next frame's first text gets A's buffer, which likely already has the right size.
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
        if (call->kind == DrawCall::Kind::Text) spareTexts_.push_back(std::move(call->text));
        if (call->kind == DrawCall::Kind::Polyline) sparePoints_.push_back(std::move(call->points));
    }
    // Pointers handed out by findText and ofKind dangle from here on.
    calls_.clear();
    frameAreas_.clear();
}

// Starts from a default DrawCall, so fields a kind does not use are equal in any two calls and
// cannot upset a comparison of frames. The reference holds only until the next add, which may move
// the vector's storage.
DrawCall& DrawList::add(DrawCall::Kind kind) {
    DrawCall& call = calls_.emplace_back();
    call.kind = kind;
    return call;
}

void DrawList::fillRect(const RectF& rect, PaletteSlot slot) {
    DrawCall& call = add(DrawCall::Kind::FillRect);
    call.rect = rect;
    call.slot = slot;
}

void DrawList::fillRectColor(const RectF& rect, const Color& color) {
    DrawCall& call = add(DrawCall::Kind::FillRectColor);
    call.rect = rect;
    call.color = color;
}

void DrawList::outlineRect(const RectF& rect, PaletteSlot slot, float stroke) {
    DrawCall& call = add(DrawCall::Kind::OutlineRect);
    call.rect = rect;
    call.slot = slot;
    call.stroke = stroke;
}

void DrawList::drawLine(PointF from, PointF to, PaletteSlot slot, float stroke) {
    DrawCall& call = add(DrawCall::Kind::Line);
    // The end points are kept in drawing order, so left may be greater than right, or top greater
    // than bottom.
    call.rect = {from.x, from.y, to.x, to.y};
    call.slot = slot;
    call.stroke = stroke;
}

void DrawList::drawText(std::u16string_view text, const RectF& rect, TextStyle style, PaletteSlot slot) {
    DrawCall& call = add(DrawCall::Kind::Text);
    call.text = takeSpare(spareTexts_);
    // Copies the characters over whatever the spare held; the caller's text need not outlive the
    // call.
    call.text.assign(text);
    call.rect = rect;
    call.style = style;
    call.slot = slot;
}

void DrawList::pushClip(const RectF& rect) { add(DrawCall::Kind::PushClip).rect = rect; }

void DrawList::popClip() { add(DrawCall::Kind::PopClip); }

void DrawList::drawPolyline(std::span<const PointF> points, PaletteSlot slot, float stroke) {
    DrawCall& call = add(DrawCall::Kind::Polyline);
    call.points = takeSpare(sparePoints_);
    call.points.assign(points.begin(), points.end());
    call.slot = slot;
    call.stroke = stroke;
}

// Does not drop earlier calls: to record one frame alone, call clear() first. The area is noted
// for both kinds of start, but only Clear adds a call.
bool DrawList::beginFrame(const Palette& palette, FrameStart start, const RectF& area) {
    palette_ = palette;
    frameAreas_.push_back(area);
    if (start == FrameStart::Clear) add(DrawCall::Kind::Clear).slot = PaletteSlot::Background;
    return true;
}

void DrawList::resize(unsigned width, unsigned height) {
    // A size of 0 becomes 1, so the surface never has an empty side after a resize.
    width_ = static_cast<float>(std::max(1u, width));
    height_ = static_cast<float>(std::max(1u, height));
}

void replay(const DrawCall& call, IDrawSurface& surface) {
    using Kind = DrawCall::Kind;
    switch (call.kind) {
    // Listed though it does nothing, so that every kind has its case.
    case Kind::Clear: break;
    case Kind::FillRect: surface.fillRect(call.rect, call.slot); break;
    case Kind::FillRectColor: surface.fillRectColor(call.rect, call.color); break;
    case Kind::OutlineRect: surface.outlineRect(call.rect, call.slot, call.stroke); break;
    case Kind::Line:
        surface.drawLine({call.rect.left, call.rect.top}, {call.rect.right, call.rect.bottom}, call.slot, call.stroke);
        break;
    case Kind::Text: surface.drawText(call.text, call.rect, call.style, call.slot); break;
    case Kind::PushClip: surface.pushClip(call.rect); break;
    case Kind::PopClip: surface.popClip(); break;
    case Kind::Polyline: surface.drawPolyline(call.points, call.slot, call.stroke); break;
    }
}

std::vector<std::string> DrawList::texts() const {
    std::vector<std::string> out;
    for (const DrawCall& call : calls_) {
        if (call.kind == DrawCall::Kind::Text) out.push_back(call.utf8());
    }
    return out;
}

const DrawCall* DrawList::findText(std::string_view part) const {
    for (const DrawCall& call : calls_) {
        // Compares UTF-8 bytes, case included; an empty part matches the first text call.
        if (call.kind == DrawCall::Kind::Text && call.utf8().find(part) != std::string::npos) return &call;
    }
    return nullptr;
}

// The pointers point into the list itself and are good only until the next recorded call or
// clear().
std::vector<const DrawCall*> DrawList::ofKind(DrawCall::Kind kind) const {
    std::vector<const DrawCall*> out;
    for (const DrawCall& call : calls_) {
        if (call.kind == kind) out.push_back(&call);
    }
    return out;
}

}  // namespace vtl
