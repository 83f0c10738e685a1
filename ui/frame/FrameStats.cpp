/*
 * Counts frames as they end and, at ticks at least a second apart, turns the count into the rate
 * shown; a frame that sent nothing to the window counts as built but not as presented.
 */
#include "ui/frame/FrameStats.h"

namespace vtl {

void FrameStats::frameEnded(std::int64_t startNs, std::int64_t endNs, const PresentResult& presented) {
    ++framesBuilt;
    // Tested before the early return, so a slow frame that sent nothing still counts as dropped.
    if (endNs - startNs > frameBudgetNs) ++droppedFrames;
    if (presented.kind == PresentResult::Kind::Nothing) return;
    ++framesPresented;
    ++presentedInWindow;
    if (presented.kind == PresentResult::Kind::Whole) ++wholeFrames;
    commandsReplayed += static_cast<std::int64_t>(presented.commandsReplayed);
}

void FrameStats::tick(std::int64_t nowNs) {
    const double windowSeconds = static_cast<double>(nowNs - windowStartNs) / 1e9;
    if (windowSeconds < 1.0) return;
    // Adding 0.5 rounds to the nearest whole number: 100 frames in 1.5 s give 66.67, shown as 67.
    framesPerSecond = static_cast<int>(presentedInWindow / windowSeconds + 0.5);
    shownDroppedFrames = droppedFrames;
    presentedInWindow = 0;
    windowStartNs = nowNs;
}

}  // namespace vtl
