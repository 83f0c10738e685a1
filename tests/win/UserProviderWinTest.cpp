/*
 * Compares the provider's session list with one fetched directly from the Terminal Services API
 * just before, expecting the same ids in the same order and no log output.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <vector>

#include "tests/support/LogCapture.h"
#include "win/UserProviderWin.h"

namespace vtl::win {
namespace {

TEST(UserProviderWinTest, SessionsAsTheSystemListsThem) {
    WTS_SESSION_INFOW* sessions = nullptr;
    DWORD count = 0;
    ASSERT_TRUE(WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count));
    std::vector<DWORD> ids;
    for (DWORD i = 0; i < count; ++i) ids.push_back(sessions[i].SessionId);
    // The API allocates the array, so it must go back through WTSFreeMemory, after the ids are
    // copied out.
    if (sessions != nullptr) WTSFreeMemory(sessions);

    test::LogCapture capture(LogLevel::DEBUG);
    UserProviderWin provider;
    IUserProvider& users = provider;
    const auto records = users.enumerateSessions();
    EXPECT_EQ(users.lastEnumerationStatus(), MetricStatus::Available);
    ASSERT_EQ(records.size(), ids.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].sessionId, ids[i]);
        EXPECT_FALSE(records[i].state.empty());
        // Session 0 must still carry a user name; other sessions may have an empty one.
        if (records[i].sessionId == 0) {
            EXPECT_FALSE(records[i].user.empty());
        }
    }
    EXPECT_TRUE(capture.entries().empty()) << "the enumeration succeeded";
}

}  // namespace
}  // namespace vtl::win
