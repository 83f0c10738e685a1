/*
 * Accepts the two item statuses that come with a usable value.
 */
#include "win/portable/CounterStatus.h"

namespace vtl::win {

bool counterStatusUsable(std::uint32_t itemStatus) {
    return itemStatus == kCounterStatusValidData || itemStatus == kCounterStatusNewData;
}

}  // namespace vtl::win
