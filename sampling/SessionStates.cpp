#include "sampling/SessionStates.h"

#include <iterator>
#include <utility>

namespace vtl::sampling {

SessionState sessionState(std::uint32_t connectState) {
    static constexpr SessionState kStates[] = {
        {"Active", true},        // WTSActive
        {"Connected", true},     // WTSConnected
        {"Unknown", false},      // WTSConnectQuery
        {"Unknown", false},      // WTSShadow
        {"Disconnected", false}, // WTSDisconnected
        {"Idle", false},         // WTSIdle
        {"Listen", false},       // WTSListen
        {"Reset", false},        // WTSReset
        {"Down", false},         // WTSDown
        {"Init", false},         // WTSInit
    };
    if (connectState < std::size(kStates)) return kStates[connectState];
    return {"Unknown", false};
}

UserSession userSession(std::uint32_t sessionId, std::uint32_t connectState, std::string user) {
    UserSession session;
    session.sessionId = sessionId;
    const SessionState state = sessionState(connectState);
    session.state = state.text;
    session.isActive = state.isActive;
    session.user = std::move(user);
    // Session 0 hosts the services and never has a signed-in user.
    if (session.user.empty() && sessionId == 0) session.user = "services";
    return session;
}

}  // namespace vtl::sampling
