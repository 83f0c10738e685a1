#pragma once

#include <cstdint>

namespace vtl {

// Frame rate and dropped frames for the status bar. A frame counts as
// dropped when it comes later than the paint timer allows: over 25 ms at the
// 16 ms timer, over 150 ms at the 100 ms timer of reduced motion.
struct FrameStats {
    std::int64_t previousFrameNs = 0;
    double lastFrameSeconds = 0;
    int framesInWindow = 0;
    int framesPerSecond = 0;
    int droppedFrames = 0;
    std::int64_t windowStartNs = 0;
    double droppedAfterSeconds = 0.025;

    // Both clocks start at `nowNs`, so the first frame is measured from then.
    void start(std::int64_t nowNs, bool reducedMotion);
    void recordFrame(std::int64_t nowNs);
};

}  // namespace vtl
