#include "ui/frame/FrameStats.h"

namespace vtl {

void FrameStats::start(std::int64_t nowNs, bool reducedMotion) {
    previousFrameNs = nowNs;
    windowStartNs = nowNs;
    droppedAfterSeconds = reducedMotion ? 0.150 : 0.025;
}

void FrameStats::recordFrame(std::int64_t nowNs) {
    lastFrameSeconds = static_cast<double>(nowNs - previousFrameNs) / 1e9;
    previousFrameNs = nowNs;
    if (lastFrameSeconds > droppedAfterSeconds) ++droppedFrames;
    ++framesInWindow;
    double windowSeconds = static_cast<double>(nowNs - windowStartNs) / 1e9;
    if (windowSeconds >= 1.0) {
        framesPerSecond = static_cast<int>(framesInWindow / windowSeconds);
        framesInWindow = 0;
        windowStartNs = nowNs;
    }
}

}  // namespace vtl
