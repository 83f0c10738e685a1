/*
 * Checks how login sessions are gathered from two sources, logind over the bus and the utmp file.
 * The first tests convert single logind sessions and raw utmp records; the later ones run
 * UserProviderLinux against a private bus or a temporary file. The provider prefers logind and
 * reads utmp when the bus cannot be reached. An enumeration sets the status read by
 * lastEnumerationStatus, so that call has to follow enumerateSessions.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <utmpx.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "linux/UserProviderLinux.h"
#include "linux/portable/LoginSessions.h"
#include "tests/linux/LinuxFixtures.h"
#include "tests/linux/SystemdStandIn.h"

namespace vtl::lnx {
namespace {

TEST(LoginSessionsTest, LogindStates) {
    struct Case {
        const char* id;
        const char* state;
        std::uint32_t sessionId;
        const char* text;
        bool isActive;
    };
    // An "online" session counts as active just as "active" does; a closing one or one with an
    // empty state does not.
    const Case cases[] = {
        {"2", "active", 2, "Active", true},
        {"5", "online", 5, "Connected", true},
        {"7", "closing", 7, "Disconnected", false},
        {"3", "", 3, "Unknown", false},
    };
    for (const Case& c : cases) {
        const UserSession session = logindSession(c.id, "anna", c.state);
        EXPECT_EQ(session.sessionId, c.sessionId) << c.id;
        EXPECT_EQ(session.user, "anna");
        EXPECT_EQ(session.state, c.text) << c.id;
        EXPECT_EQ(session.isActive, c.isActive) << c.id;
    }
    // Sessions without a seat ("c1", "c2") are told apart from each other
    // and from every numbered session, the same way in every enumeration.
    const std::uint32_t c1 = logindSession("c1", "gdm", "active").sessionId;
    // Such ids have no number to use, so they map into the upper half of the 32-bit range, away
    // from small numeric ids. The result must not depend on the state, or a session would change
    // identity while closing.
    const std::uint32_t c2 = logindSession("c2", "gdm", "active").sessionId;
    EXPECT_NE(c1, c2);
    EXPECT_GE(c1, 0x8000'0000u);
    EXPECT_GE(c2, 0x8000'0000u);
    EXPECT_EQ(logindSession("c1", "gdm", "closing").sessionId, c1);
}

utmpx record(short type, const char* user, std::int32_t session, pid_t pid) {
    utmpx entry{};
    entry.ut_type = type;
    // A name of 32 bytes or more fills ut_user without a terminating null, so a reader must stop
    // at the field's size.
    std::strncpy(entry.ut_user, user, sizeof entry.ut_user);
    entry.ut_session = session;
    entry.ut_pid = pid;
    return entry;
}

// Lays the records end to end as raw bytes, the same form in which the utmp file holds them.
std::string utmpBytes(const std::vector<utmpx>& records) {
    std::string bytes(records.size() * sizeof(utmpx), '\0');
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

// A server without logind: a boot record, a console login, an SSH login
// and one that has ended.
const std::vector<utmpx> kServerRecords = {record(BOOT_TIME, "reboot", 0, 0), record(LOGIN_PROCESS, "LOGIN", 0, 611),
                                           record(USER_PROCESS, "root", 612, 612),
                                           record(USER_PROCESS, "a-very-long-user-name-of-32-bytes", 0, 20431),
                                           record(DEAD_PROCESS, "", 0, 19000)};

TEST(LoginSessionsTest, UtmpRecords) {
    const std::string bytes = utmpBytes(kServerRecords);
    // Of the complete records, only the two USER_PROCESS ones become sessions; the boot and
    // LOGIN_PROCESS records are passed over.
    const auto sessions = utmpSessions({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 1});
    ASSERT_EQ(sessions.size(), 2u);  // the last, cut short, record is not read
    EXPECT_EQ(sessions[0].sessionId, 612u);
    EXPECT_EQ(sessions[0].user, "root");
    EXPECT_EQ(sessions[0].state, "Active");
    EXPECT_TRUE(sessions[0].isActive);
    // This record's ut_session is 0, so its process id, 20431, serves as the session id instead.
    EXPECT_EQ(sessions[1].sessionId, 20431u);
    EXPECT_EQ(sessions[1].user, "a-very-long-user-name-of-32-byte");  // the field holds 32 bytes
}

TEST(LoginSessionsTest, ProviderAsksLogindWhereItRuns) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    test::SystemdStandIn logind(bus.address(), {}, {},
                                {{"2", 1000, "anna", "active"}, {"5", 1001, "ben", "online"}, {"c1", 117, "gdm", "closing"}});
    ASSERT_TRUE(logind.serving());
    test::TemporaryTree tree;
    tree.write("utmp", utmpBytes(kServerRecords));  // not read while logind answers
    const auto sessions = UserProviderLinux(bus.address(), tree.path("utmp")).enumerateSessions();
    // The three logind sessions differ in number and users from the two in utmp, so this shows
    // which source was used.
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].sessionId, 2u);
    EXPECT_EQ(sessions[0].user, "anna");
    EXPECT_EQ(sessions[0].state, "Active");
    EXPECT_EQ(sessions[1].state, "Connected");
    EXPECT_TRUE(sessions[1].isActive);
    EXPECT_EQ(sessions[2].user, "gdm");
    EXPECT_EQ(sessions[2].state, "Disconnected");
}

TEST(LoginSessionsTest, ProviderFallsBackToUtmpWithoutABus) {
    test::TemporaryTree tree;
    tree.write("utmp", utmpBytes(kServerRecords));
    // Nothing creates a socket at this path, so the connection fails and the provider turns to
    // utmp.
    UserProviderLinux users("unix:path=" + tree.path("no-bus-here"), tree.path("utmp"));
    const auto sessions = users.enumerateSessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].user, "root");
    EXPECT_EQ(users.lastEnumerationStatus(), MetricStatus::Available);
}

// Neither logind nor a readable utmp: the list could not be read, which is
// not the same as a machine nobody is logged in to.
TEST(LoginSessionsTest, ProviderSaysWhyThereIsNoList) {
    test::TemporaryTree tree;
    tree.write("empty-utmp", "");
    tree.write("refused-utmp", utmpBytes(kServerRecords));
    std::filesystem::permissions(tree.path("refused-utmp"), std::filesystem::perms::none);
    // Permission bits do not stop root, so the expected status depends on who runs the test.
    const bool refusalApplies = ::access(tree.path("refused-utmp").c_str(), R_OK) != 0;  // root reads anything
    const struct {
        const char* utmp;
        MetricStatus status;
    } cases[] = {
        {"missing", MetricStatus::Unavailable},
        {"empty-utmp", MetricStatus::Available},
        {"refused-utmp", refusalApplies ? MetricStatus::PermissionDenied : MetricStatus::Available},
    };
    // An empty but readable file is Available with no sessions, while a missing or refused one
    // also gives no sessions; only the status tells them apart.
    for (const auto& c : cases) {
        UserProviderLinux users("unix:path=" + tree.path("no-bus-here"), tree.path(c.utmp));
        const auto sessions = users.enumerateSessions();
        EXPECT_EQ(users.lastEnumerationStatus(), c.status) << c.utmp;
        if (c.status != MetricStatus::Available) {
            EXPECT_TRUE(sessions.empty()) << c.utmp;
        }
    }
}

}  // namespace
}  // namespace vtl::lnx
