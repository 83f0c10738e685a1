/*
 * Turns a session's state code into the sampling enum by one table lookup behind a bounds check.
 */
#include "win/portable/SessionConnectCodes.h"

#include <iterator>

namespace vtl::win {

sampling::SessionConnection sessionConnectionFromCode(std::uint32_t connectState) {
    using sampling::SessionConnection;
    // The code is the index, so the rows must keep the WTS order; dropping an Unknown row would
    // shift every later state, and 4 would no longer read as Disconnected.
    static constexpr SessionConnection kConnections[] = {
        SessionConnection::Active,        // WTSActive
        SessionConnection::Connected,     // WTSConnected
        SessionConnection::Unknown,       // WTSConnectQuery
        SessionConnection::Unknown,       // WTSShadow
        SessionConnection::Disconnected,  // WTSDisconnected
        SessionConnection::Idle,          // WTSIdle
        SessionConnection::Listen,        // WTSListen
        SessionConnection::Reset,         // WTSReset
        SessionConnection::Down,          // WTSDown
        SessionConnection::Init,          // WTSInit
    };
    if (connectState < std::size(kConnections)) return kConnections[connectState];
    return SessionConnection::Unknown;
}

}  // namespace vtl::win
