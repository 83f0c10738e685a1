/*
 * Checks how a session's connection state becomes a text and an active flag, and how userSession
 * builds a whole record from it with the id and user name. The record's text and flag are expected
 * to match what sessionState gives for the same connection.
 */
#include <gtest/gtest.h>

#include <string>

#include "sampling/SessionStates.h"

namespace vtl::sampling {
namespace {

// Active and Connected count as active; the other seven, Idle among them, do not.
TEST(SessionStatesTest, StateTable) {
    struct Case {
        SessionConnection connection;
        const char* text;
        bool isActive;
    };
    const Case cases[] = {
        {SessionConnection::Active, "Active", true},
        {SessionConnection::Connected, "Connected", true},
        {SessionConnection::Disconnected, "Disconnected", false},
        {SessionConnection::Idle, "Idle", false},
        {SessionConnection::Listen, "Listen", false},
        {SessionConnection::Reset, "Reset", false},
        {SessionConnection::Down, "Down", false},
        {SessionConnection::Init, "Init", false},
        {SessionConnection::Unknown, "Unknown", false},
    };
    for (const Case& c : cases) {
        const SessionState state = sessionState(c.connection);
        EXPECT_STREQ(state.text, c.text);
        EXPECT_EQ(state.isActive, c.isActive) << c.text;
    }
}

// An empty user becomes "services" only in session 0. A name given for session 0 is kept, and an
// empty name in session 2 stays empty. The id 65536 also guards the width: cut to 16 bits it would
// turn into 0, and its user would read "services".
TEST(SessionStatesTest, SessionRecords) {
    struct Case {
        std::uint32_t sessionId;
        SessionConnection connection;
        const char* user;
        const char* expectedUser;
        const char* state;
        bool isActive;
    };
    const Case cases[] = {
        {0, SessionConnection::Disconnected, "", "services", "Disconnected", false},
        {0, SessionConnection::Active, "SYSTEMUSER", "SYSTEMUSER", "Active", true},
        {1, SessionConnection::Active, "alice", "alice", "Active", true},
        {2, SessionConnection::Disconnected, "", "", "Disconnected", false},
        {65536, SessionConnection::Listen, "", "", "Listen", false},
        {3, SessionConnection::Unknown, "bob", "bob", "Unknown", false},
    };
    for (const Case& c : cases) {
        const UserSession session = userSession(c.sessionId, c.connection, c.user);
        EXPECT_EQ(session.sessionId, c.sessionId);
        EXPECT_EQ(session.user, c.expectedUser) << c.sessionId;
        EXPECT_EQ(session.state, c.state) << c.sessionId;
        EXPECT_EQ(session.isActive, c.isActive) << c.sessionId;
    }
}

}  // namespace
}  // namespace vtl::sampling
