#include <gtest/gtest.h>

#include <string>

#include "sampling/SessionStates.h"

namespace vtl::sampling {
namespace {

TEST(SessionStatesTest, StateTable) {
    struct Case {
        std::uint32_t code;
        const char* text;
        bool isActive;
    };
    const Case cases[] = {
        {0, "Active", true},      {1, "Connected", true}, {2, "Unknown", false}, {3, "Unknown", false},
        {4, "Disconnected", false}, {5, "Idle", false},   {6, "Listen", false},  {7, "Reset", false},
        {8, "Down", false},       {9, "Init", false},     {10, "Unknown", false}, {0xFFFFFFFFu, "Unknown", false},
    };
    for (const Case& c : cases) {
        const SessionState state = sessionState(c.code);
        EXPECT_STREQ(state.text, c.text) << c.code;
        EXPECT_EQ(state.isActive, c.isActive) << c.code;
    }
}

TEST(SessionStatesTest, SessionRecords) {
    struct Case {
        std::uint32_t sessionId;
        std::uint32_t code;
        const char* user;
        const char* expectedUser;
        const char* state;
        bool isActive;
    };
    const Case cases[] = {
        {0, 4, "", "services", "Disconnected", false},
        {0, 0, "SYSTEMUSER", "SYSTEMUSER", "Active", true},
        {1, 0, "alice", "alice", "Active", true},
        {2, 4, "", "", "Disconnected", false},
        {65536, 6, "", "", "Listen", false},
        {3, 3, "bob", "bob", "Unknown", false},
    };
    for (const Case& c : cases) {
        const UserSession session = userSession(c.sessionId, c.code, c.user);
        EXPECT_EQ(session.sessionId, c.sessionId);
        EXPECT_EQ(session.user, c.expectedUser) << c.sessionId;
        EXPECT_EQ(session.state, c.state) << c.sessionId;
        EXPECT_EQ(session.isActive, c.isActive) << c.sessionId;
    }
}

}  // namespace
}  // namespace vtl::sampling
