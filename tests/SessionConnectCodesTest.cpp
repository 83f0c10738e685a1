/*
 * Checks the mapping from numeric Windows session states to SessionConnection.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "win/portable/SessionConnectCodes.h"

namespace vtl::win {
namespace {

// Codes 2 and 3 lie inside the range yet map to Unknown, so the mapping cannot be a plain cast or
// a range check. 10 is the first code past the end.
TEST(SessionConnectCodesTest, CodeTable) {
    using sampling::SessionConnection;
    struct Case {
        std::uint32_t code;
        SessionConnection connection;
    };
    const Case cases[] = {
        {0, SessionConnection::Active},        {1, SessionConnection::Connected},
        {2, SessionConnection::Unknown},       {3, SessionConnection::Unknown},
        {4, SessionConnection::Disconnected},  {5, SessionConnection::Idle},
        {6, SessionConnection::Listen},        {7, SessionConnection::Reset},
        {8, SessionConnection::Down},          {9, SessionConnection::Init},
        {10, SessionConnection::Unknown},      {0xFFFFFFFFu, SessionConnection::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(sessionConnectionFromCode(c.code), c.connection) << c.code;
}

}  // namespace
}  // namespace vtl::win
