#pragma once

#include <cstdint>
#include <functional>

namespace vtl {

// The two clocks a frame reads: steady nanoseconds for the frame statistics,
// system-clock ticks (100 ns since 1970) for the history window. Tests pass
// their own.
struct UiClocks {
    std::function<std::int64_t()> steadyNs;
    std::function<std::int64_t()> wallTicks;

    static UiClocks system();
};

}  // namespace vtl
