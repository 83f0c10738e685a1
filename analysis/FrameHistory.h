#pragma once

#include <cstdint>
#include <deque>

#include "analysis/SignalFrame.h"

namespace vtl {

// Frames in evaluation order, oldest at the front.
using FrameHistory = std::deque<SignalFrame>;

// Forty minutes: longer than the longest rule window, so that it can be covered.
inline constexpr std::int64_t kFrameRetentionTicks = 2'400 * kTicksPerSecond;

// Appends a copy of the frame, then drops front frames older than the
// retention; a frame exactly at the retention age stays.
void appendFrame(FrameHistory& history, const SignalFrame& frame, std::int64_t now);

// Rules read the history through windows of W milliseconds: the window
// frames are those whose time is at or after now - W, oldest first; the
// history covers the window once its front frame is at least W old.
inline std::int64_t windowStart(std::int64_t windowMs, std::int64_t now) {
    return now - windowMs * kTicksPerMillisecond;
}

bool coversWindow(const FrameHistory& history, std::int64_t windowMs, std::int64_t now);

template <typename Visit>
void forEachWindowFrame(const FrameHistory& history, std::int64_t windowMs, std::int64_t now, Visit&& visit) {
    const std::int64_t from = windowStart(windowMs, now);
    for (const SignalFrame& frame : history) {
        if (frame.time >= from) visit(frame);
    }
}

// The oldest window frame that satisfies `accept`, or null.
template <typename Accept>
const SignalFrame* firstWindowFrame(const FrameHistory& history, std::int64_t windowMs, std::int64_t now,
                                    Accept&& accept) {
    const std::int64_t from = windowStart(windowMs, now);
    for (const SignalFrame& frame : history) {
        if (frame.time >= from && accept(frame)) return &frame;
    }
    return nullptr;
}

}  // namespace vtl
