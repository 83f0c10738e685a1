/*
 * Translates a session's connection state into a text and an active flag, and builds the user
 * session record from them.
 */
#include "sampling/SessionStates.h"

#include <utility>

namespace vtl::sampling {

SessionState sessionState(SessionConnection connection) {
    switch (connection) {
        case SessionConnection::Active: return {"Active", true};
        // Connected counts as active just as Active does; the remaining states do not.
        case SessionConnection::Connected: return {"Connected", true};
        case SessionConnection::Disconnected: return {"Disconnected", false};
        case SessionConnection::Idle: return {"Idle", false};
        case SessionConnection::Listen: return {"Listen", false};
        case SessionConnection::Reset: return {"Reset", false};
        case SessionConnection::Down: return {"Down", false};
        case SessionConnection::Init: return {"Init", false};
        // Without a default label, compilers that check switches can warn when an enumerator is
        // added but not handled.
        case SessionConnection::Unknown: break;
    }
    return {"Unknown", false};
}

UserSession userSession(std::uint32_t sessionId, SessionConnection connection, std::string user) {
    UserSession session;
    session.sessionId = sessionId;
    const SessionState state = sessionState(connection);
    session.state = state.text;
    session.isActive = state.isActive;
    // The name has to be moved in before the test below, which reads it from the record. A name
    // given for session 0 is kept.
    session.user = std::move(user);
    // Session 0 hosts the services and never has a signed-in user.
    if (session.user.empty() && sessionId == 0) session.user = "services";
    return session;
}

}  // namespace vtl::sampling
