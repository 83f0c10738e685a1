/*
 * Bounds the frame history by age and tells whether it reaches back far enough for a rule's
 * window; an empty history covers none.
 */
#include "analysis/FrameHistory.h"

namespace vtl {

void appendFrame(FrameHistory& history, const SignalFrame& frame, std::int64_t now) {
    history.push_back(frame);
    while (!history.empty() && now - history.front().time > kFrameRetentionTicks) history.pop_front();
}

bool coversWindow(const FrameHistory& history, std::int64_t windowMs, std::int64_t now) {
    return !history.empty() && now - history.front().time >= windowMs * kTicksPerMillisecond;
}

}  // namespace vtl
