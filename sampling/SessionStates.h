#pragma once

#include <cstdint>
#include <string>

#include "core/TelemetryRecords.h"

// Terminal-services sessions as the Users page shows them: the connection
// state code as text, and the name shown for the services session.

namespace vtl::sampling {

struct SessionState {
    const char* text;
    bool isActive;
};

// "Active", "Connected", ... by connection state code; "Unknown" for the
// query and shadow states and any code outside the table.
SessionState sessionState(std::uint32_t connectState);

// The record for one session; `user` is the signed-in user's name, empty
// when the session has none.
UserSession userSession(std::uint32_t sessionId, std::uint32_t connectState, std::string user);

}  // namespace vtl::sampling
