#pragma once

#include <cstdint>

#include "ui/frame/FramePresenter.h"

namespace vtl {

// Frame rate and dropped frames for the status bar, and what presenting has
// cost since the window opened. A frame is dropped when building and
// presenting it took longer than one refresh of a 60 Hz display (16 ms): it
// made the window late for input it was drawing.
struct FrameStats {
    static constexpr std::int64_t frameBudgetNs = 16'000'000;

    // What the status bar shows, taken at display ticks like everything
    // else it shows: frames presented a second over the last second or more,
    // and the frames dropped since the window opened.
    int framesPerSecond = 0;
    int shownDroppedFrames = 0;

    int droppedFrames = 0;
    std::int64_t framesBuilt = 0;
    std::int64_t framesPresented = 0;
    std::int64_t wholeFrames = 0;
    std::int64_t commandsReplayed = 0;

    std::int64_t windowStartNs = 0;
    int presentedInWindow = 0;

    // The rate is measured from `nowNs`.
    void start(std::int64_t nowNs) { windowStartNs = nowNs; }
    void frameEnded(std::int64_t startNs, std::int64_t endNs, const PresentResult& presented);
    // A display tick at `nowNs`: the shown figures are taken again once at
    // least a second has passed since they last were.
    void tick(std::int64_t nowNs);
};

}  // namespace vtl
