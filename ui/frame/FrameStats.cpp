#include "ui/frame/FrameStats.h"

namespace vtl {

void FrameStats::start(std::int64_t nowNs, bool reducedMotion) {
    previousStartNs = nowNs;
    windowStartNs = nowNs;
    setReducedMotion(reducedMotion);
}

void FrameStats::setReducedMotion(bool reducedMotion) {
    timerIntervalNs = reducedMotion ? 100'000'000 : 16'000'000;
}

void FrameStats::frameStarted(std::int64_t nowNs) {
    lastFrameSeconds = static_cast<double>(nowNs - previousStartNs) / 1e9;
    previousStartNs = nowNs;
}

void FrameStats::frameEnded(std::int64_t startNs, std::int64_t endNs, const PresentResult& presented) {
    if (endNs - startNs > timerIntervalNs) ++droppedFrames;
    if (presented.kind != PresentResult::Kind::Nothing) {
        ++framesPresented;
        ++presentedInWindow;
        if (presented.kind == PresentResult::Kind::Whole) ++wholeFrames;
        commandsReplayed += static_cast<std::int64_t>(presented.commandsReplayed);
    }
    const double windowSeconds = static_cast<double>(endNs - windowStartNs) / 1e9;
    if (windowSeconds >= 1.0) {
        framesPerSecond = static_cast<int>(presentedInWindow / windowSeconds);
        shownDroppedFrames = droppedFrames;
        presentedInWindow = 0;
        windowStartNs = endNs;
    }
}

}  // namespace vtl
