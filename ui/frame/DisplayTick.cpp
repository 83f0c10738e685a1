#include "ui/frame/DisplayTick.h"

#include <algorithm>
#include <limits>

namespace vtl {

void DisplayTick::take(std::int64_t nowNs) {
    if (!started_ || nowNs >= nextNs_ + intervalNs_) {
        // The first tick, or a beat missed altogether (the window was
        // hidden, the machine slept): the beat starts again from now rather
        // than catching up tick by tick.
        nextNs_ = nowNs + intervalNs_;
    } else if (nowNs >= nextNs_) {
        nextNs_ += intervalNs_;
    }
    // Taken early (a refresh), the beat stays where it was.
    started_ = true;
}

std::int64_t DisplayTick::nsUntilDue(std::int64_t nowNs) const {
    if (paused_) return std::numeric_limits<std::int64_t>::max();
    if (!started_) return 0;
    return std::max<std::int64_t>(nextNs_ - nowNs, 0);
}

}  // namespace vtl
