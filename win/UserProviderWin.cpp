/*
 * Lists the sessions of the local machine with their connection state and user name. One call
 * fetches the session table, then a separate query per session finds the name, so a failed name
 * query costs only that name and not the record. The outcome of the table call alone decides the
 * stored status.
 */
#include "win/UserProviderWin.h"

#include <windows.h>
#include <wtsapi32.h>

#include <string>

#include "core/Logger.h"
#include "sampling/DecimalText.h"
#include "sampling/SessionStates.h"
#include "win/TextConversion.h"
#include "win/portable/SessionConnectCodes.h"

namespace vtl::win {

namespace {

// The signed-in user's name; empty when the session has none or the query
// fails.
std::string sessionUserName(DWORD sessionId) {
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    std::string name;
    if (WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, sessionId, WTSUserName, &buffer, &bytes) &&
        buffer != nullptr) {
        // A session nobody is signed in to can succeed with an empty text; its buffer must be
        // freed all the same.
        if (buffer[0] != L'\0') name = toUtf8(buffer, -1);
        WTSFreeMemory(buffer);
    }
    return name;
}

}  // namespace

std::vector<UserSession> UserProviderWin::enumerateSessions() {
    WTS_SESSION_INFOW* sessions = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) {
        // Taken before anything else runs, because later system calls may overwrite the thread's
        // last error.
        const DWORD error = GetLastError();
        Logger::instance().log(LogLevel::DEBUG, "users",
                               "WTSEnumerateSessions failed (err=" + sampling::decimalUnsigned32(error) + ")");
        status_ = MetricStatus::ProviderError;
        return {};
    }
    status_ = MetricStatus::Available;
    std::vector<UserSession> records;
    records.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const WTS_SESSION_INFOW& entry = sessions[i];
        records.push_back(sampling::userSession(
            entry.SessionId, sessionConnectionFromCode(static_cast<std::uint32_t>(entry.State)),
            sessionUserName(entry.SessionId)));
    }
    // Freed only after the loop, whose entries refer directly into this block.
    if (sessions != nullptr) WTSFreeMemory(sessions);
    return records;
}

}  // namespace vtl::win
