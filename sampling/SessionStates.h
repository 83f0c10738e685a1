#pragma once

#include <cstdint>
#include <string>

#include "core/TelemetryRecords.h"

// Sessions as the Users page shows them: the connection state as text, and
// the name shown for the services session.

namespace vtl::sampling {

// The connection states a session can be in, whichever system reports them.
enum class SessionConnection { Active, Connected, Disconnected, Idle, Listen, Reset, Down, Init, Unknown };

struct SessionState {
    const char* text;
    bool isActive;
};

// "Active", "Connected", "Disconnected", ... "Unknown"; only Active and
// Connected count as active.
SessionState sessionState(SessionConnection connection);

// The record for one session; `user` is the signed-in user's name, empty
// when the session has none.
UserSession userSession(std::uint32_t sessionId, SessionConnection connection, std::string user);

}  // namespace vtl::sampling
