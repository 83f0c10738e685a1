#pragma once

#include <cstdint>

#include "ui/frame/FramePresenter.h"

namespace vtl {

// Frame rate and dropped frames for the status bar, and what presenting has
// cost since the window opened. A frame is dropped when its own drawing
// takes longer than the paint timer's interval (16 ms, or 100 ms with
// reduced motion); the gaps between timer ticks do not count, since a 16 ms
// timer fires every ~31 ms at the default system tick.
struct FrameStats {
    // Between the starts of the last two frames: the step values ease by.
    double lastFrameSeconds = 0;
    // Frames presented in the last whole second.
    int framesPerSecond = 0;
    int droppedFrames = 0;
    // The dropped frames as the status bar shows them, taken once a second
    // with the rate: a counter that changed at every slow frame would make
    // the next frame change too, and a window whose frames are slow would
    // never rest.
    int shownDroppedFrames = 0;
    std::int64_t timerIntervalNs = 16'000'000;

    std::int64_t framesPresented = 0;
    std::int64_t wholeFrames = 0;
    std::int64_t commandsReplayed = 0;

    std::int64_t previousStartNs = 0;
    std::int64_t windowStartNs = 0;
    int presentedInWindow = 0;

    // Both clocks start at `nowNs`, so the first frame is measured from then.
    void start(std::int64_t nowNs, bool reducedMotion);
    void setReducedMotion(bool reducedMotion);
    void frameStarted(std::int64_t nowNs);
    void frameEnded(std::int64_t startNs, std::int64_t endNs, const PresentResult& presented);
};

}  // namespace vtl
