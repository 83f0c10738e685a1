#pragma once

#include <array>
#include <cstddef>

#include "ui/draw/DrawList.h"

namespace vtl {

// What presenting one frame sent to the window.
struct PresentResult {
    enum class Kind : std::uint8_t { Nothing, Repair, Whole };
    Kind kind = Kind::Nothing;
    std::size_t commandsReplayed = 0;
};

// Builds each frame as a draw list and sends the window only what differs
// from the frame it shows: nothing when the lists are equal; when the same
// commands come in the same order and some changed, just the rectangles
// they covered before and cover now (cleared and drawn again over the kept
// pixels); otherwise the whole frame. Anything that changes pixels changes
// the list, so nothing else has to say when a frame is needed. UI thread only.
class FramePresenter {
public:
    // At most this many repaired rectangles per frame; more are joined.
    static constexpr std::size_t maxRepairs = 6;
    // A repair covering more than this share of the window costs about what
    // the whole frame does.
    static constexpr float wholeFrameShare = 0.6f;

    // The list the next frame is built in, emptied.
    DrawList& startFrame();
    DrawList& building() { return lists_[building_]; }
    const DrawList& built() const { return lists_[building_]; }
    // Sends the frame just built; what it sent becomes what the window shows.
    PresentResult present(IRenderBackend& backend, const Palette& palette);
    // The window's pixels are no longer the last frame's (a system paint, a
    // frame given up half-built): the next frame is drawn whole.
    void forgetShown() { shownValid_ = false; }

private:
    const DrawList& shown() const { return lists_[1 - building_]; }
    PresentResult presentWhole(IRenderBackend& backend, const Palette& palette);
    PresentResult presentRepairs(IRenderBackend& backend, const Palette& palette, const std::vector<RectF>& repairs,
                                 const std::vector<RectF>& bounds);
    // False when the frame cannot be repaired and must be drawn whole; true
    // with no repairs when nothing changed. `bounds` gets those of the new
    // frame's calls once anything changed.
    bool findRepairs(const IRenderBackend& backend, const Palette& palette, std::vector<RectF>& repairs,
                     std::vector<RectF>& bounds) const;

    std::array<DrawList, 2> lists_;
    std::size_t building_ = 0;
    bool shownValid_ = false;
    Palette shownPalette_{};
    float shownWidth_ = 0;
    float shownHeight_ = 0;
};

}  // namespace vtl
