/*
 * Compares the frame just built with the one built before it, then replays nothing, the calls that
 * touch a few damaged rectangles, or the whole list into the backend. startFrame swaps the two
 * lists, and the older one counts as the window's contents only while shownValid_ holds.
 * findRepairs picks the path and leaves the new bounds for presentRepairs to select calls by. Both
 * replay paths drop shownValid_ first and set it again only once they finish, so a frame that is
 * refused or throws leads to a whole one next time.
 */
#include "ui/frame/FramePresenter.h"

#include "ui/draw/DrawDamage.h"

namespace vtl {

namespace {

// Ends the backend's frame however replaying leaves it: a frame left open
// would make every later one fail.
class BackendFrame {
public:
    explicit BackendFrame(IRenderBackend& backend) : backend_(backend) {}
    ~BackendFrame() { backend_.endFrame(); }
    BackendFrame(const BackendFrame&) = delete;
    BackendFrame& operator=(const BackendFrame&) = delete;

private:
    IRenderBackend& backend_;
};

// Compares kinds and order only, which is enough to pair calls by index; differing arguments are
// left for findRepairs to turn into damage.
bool sameCommands(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind) return false;
    }
    return true;
}

}  // namespace

DrawList& FramePresenter::startFrame() {
    // The index flips between 0 and 1: the list built last becomes shown(), and the older one is
    // emptied for reuse.
    building_ = 1 - building_;
    lists_[building_].clear();
    return lists_[building_];
}

bool FramePresenter::findRepairs(const IRenderBackend& backend, const Palette& palette,
                                 std::vector<RectF>& repairs, std::vector<RectF>& nowBounds) const {
    const std::vector<DrawCall>& now = built().calls();
    const std::vector<DrawCall>& before = shown().calls();
    // Kept pixels can be built on only if they hold the previous list in this palette and at this
    // size. Drawing names palette slots rather than colours, so a new palette can leave the calls
    // equal and needs its own test.
    if (!shownValid_ || !backend.keepsContents() || palette != shownPalette_ || backend.width() != shownWidth_ ||
        backend.height() != shownHeight_ || !sameCommands(now, before)) {
        return false;
    }
    const RectF extent{0, 0, backend.width(), backend.height()};
    std::vector<RectF> beforeBounds;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] == before[i]) continue;
        // Bounds are worked out only once something differs: an unchanged
        // frame costs one comparison per command.
        if (nowBounds.empty()) {
            nowBounds = callBounds(now, extent);
            beforeBounds = callBounds(before, extent);
        }
        // Both places are damaged: a box that moved from x 10 to x 50 must be drawn at 50 and
        // erased at 10.
        repairs.push_back(nowBounds[i]);
        repairs.push_back(beforeBounds[i]);
    }
    repairs = mergeDamage(std::move(repairs), maxRepairs, backend.pixelsPerDip());
    float repaired = 0;
    for (const RectF& rect : repairs) repaired += area(rect);
    // In a 1000 by 800 window, repairs adding up to more than 480,000 square units make the caller
    // draw the whole frame.
    return repaired <= wholeFrameShare * area(extent);
}

PresentResult FramePresenter::present(IRenderBackend& backend, const Palette& palette) {
    std::vector<RectF> repairs, bounds;
    if (!findRepairs(backend, palette, repairs, bounds)) return presentWhole(backend, palette);
    if (repairs.empty()) return {};
    return presentRepairs(backend, palette, repairs, bounds);
}

PresentResult FramePresenter::presentWhole(IRenderBackend& backend, const Palette& palette) {
    shownValid_ = false;
    if (!backend.beginFrame(palette, FrameStart::Clear, {0, 0, backend.width(), backend.height()})) return {};
    PresentResult result{PresentResult::Kind::Whole, 0};
    {
        // The inner scope ends the backend's frame before the list is recorded as shown.
        const BackendFrame frame(backend);
        for (const DrawCall& call : built().calls()) {
            // beginFrame was already told to clear, so the list's own Clear is not replayed.
            if (call.kind == DrawCall::Kind::Clear) continue;
            replay(call, backend);
            ++result.commandsReplayed;
        }
    }
    shownValid_ = true;
    shownPalette_ = palette;
    shownWidth_ = backend.width();
    shownHeight_ = backend.height();
    return result;
}

PresentResult FramePresenter::presentRepairs(IRenderBackend& backend, const Palette& palette,
                                             const std::vector<RectF>& repairs, const std::vector<RectF>& bounds) {
    shownValid_ = false;
    const std::vector<DrawCall>& calls = built().calls();
    PresentResult result{PresentResult::Kind::Repair, 0};
    // One frame per rectangle, so a window shows each again on its own
    // instead of everything between them.
    for (const RectF& repair : repairs) {
        // A refusal part-way returns with shownValid_ still false, since some rectangles may
        // already hold new pixels while others hold old ones.
        if (!backend.beginFrame(palette, FrameStart::KeepContents, repair)) return result;
        const BackendFrame frame(backend);
        backend.pushClip(repair);
        // Past the clip on every side, so its anti-aliased edge lands
        // outside and every pixel inside is cleared in full.
        backend.fillRect({repair.left - 1, repair.top - 1, repair.right + 1, repair.bottom + 1},
                         PaletteSlot::Background);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const DrawCall::Kind kind = calls[i].kind;
            // Clip calls are replayed even when they lie outside the repair: skipping one would
            // unbalance the clip stack for the calls after it. They are not counted.
            const bool clip = kind == DrawCall::Kind::PushClip || kind == DrawCall::Kind::PopClip;
            if (kind == DrawCall::Kind::Clear || (!clip && !overlaps(bounds[i], repair))) continue;
            replay(calls[i], backend);
            if (!clip) ++result.commandsReplayed;
        }
        backend.popClip();
    }
    // Palette and size need no update here, as findRepairs has already required them to be equal.
    shownValid_ = true;
    return result;
}

}  // namespace vtl
