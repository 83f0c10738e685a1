#pragma once

#include <cstdint>

#include "sampling/SessionStates.h"

namespace vtl::win {

// The connection state of a terminal-services connection state code; the
// query and shadow states and any code outside the table are Unknown.
sampling::SessionConnection sessionConnectionFromCode(std::uint32_t connectState);

}  // namespace vtl::win
