#pragma once

#include <cstdint>

namespace vtl {

// When the window shows a newer snapshot: at a display tick, once an
// interval (a second by default), not at the sampling rate, so that a
// figure holds still long enough to be read and is always a measurement.
// Paused, no tick falls due; a refresh still takes one. Monotonic
// nanoseconds throughout; UI thread only.
class DisplayTick {
public:
    explicit DisplayTick(std::int64_t intervalMs = 1000) { setIntervalMs(intervalMs); }

    void setIntervalMs(std::int64_t intervalMs) { intervalNs_ = intervalMs * 1'000'000; }
    std::int64_t intervalNs() const { return intervalNs_; }

    // The first tick falls due at once; each later one an interval after the
    // one before, on the same beat even when a wake-up came late.
    bool due(std::int64_t nowNs) const { return !paused_ && (!started_ || nowNs >= nextNs_); }
    void take(std::int64_t nowNs);
    // How long until the next tick falls due (0: now); paused, the longest
    // wait there is.
    std::int64_t nsUntilDue(std::int64_t nowNs) const;

    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

private:
    std::int64_t intervalNs_ = 0;
    std::int64_t nextNs_ = 0;
    bool started_ = false;
    bool paused_ = false;
};

}  // namespace vtl
