/*
 * Turns raw counter readings into a growing total: 100, 150, 20, 50 give 100, 150, 150, 180.
 */
#include "sampling/CounterTotal.h"

namespace vtl::sampling {

std::uint64_t CounterTotal::advance(std::uint64_t reading) {
    if (!started_) {
        started_ = true;
        total_ = reading;
    } else if (reading > reading_) {
        total_ += reading - reading_;
    }
    reading_ = reading;
    return total_;
}

}  // namespace vtl::sampling
