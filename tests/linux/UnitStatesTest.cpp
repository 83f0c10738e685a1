/*
 * Checks, without a bus, how systemd's unit states and D-Bus errors become what the user sees: a
 * state text, the set of offered actions and the result of a refused or failed call. Each test
 * runs a table of cases through one function and prints the case's label or input with a failure.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "linux/portable/UnitStates.h"

namespace vtl::lnx {
namespace {

TEST(UnitStatesTest, StateTexts) {
    struct Case {
        const char* activeState;
        const char* text;
    };
    // Reloading counts as Running and failed as Stopped, while maintenance or an empty state gives
    // Unknown.
    const Case cases[] = {{"active", "Running"},     {"reloading", "Running"},          {"inactive", "Stopped"},
                          {"failed", "Stopped"},     {"activating", "Start pending"},   {"deactivating", "Stop pending"},
                          {"maintenance", "Unknown"}, {"", "Unknown"}};
    for (const Case& c : cases) EXPECT_STREQ(unitStateText(c.activeState), c.text) << c.activeState;
}

TEST(UnitStatesTest, OfferedActions) {
    struct Case {
        const char* what;
        bool allows;
        bool canStart;
        bool canStop;
        const char* state;
        bool start, stop, restart;
    };
    // Start is offered for a stopped unit and stop for a running one, each only if its own flag
    // allows it. Restart needs a running unit and both flags, so the last case offers stop but not
    // restart. Without the manager's permission nothing is offered.
    const Case cases[] = {
        {"running, may manage", true, true, true, "active", false, true, true},
        {"stopped, may manage", true, true, true, "inactive", true, false, false},
        {"running, manager refuses", false, true, true, "active", false, false, false},
        {"running, RefuseManualStop", true, true, false, "active", false, false, false},
        {"stopped, RefuseManualStart", true, false, true, "failed", false, false, false},
        {"running, RefuseManualStart", true, false, true, "active", false, true, false},
    };
    for (const Case& c : cases) {
        const ServiceActionSet actions = unitActions(c.allows, c.canStart, c.canStop, c.state);
        EXPECT_EQ(actions.canStart, c.start) << c.what;
        EXPECT_EQ(actions.canStop, c.stop) << c.what;
        EXPECT_EQ(actions.canRestart, c.restart) << c.what;
    }
}

TEST(UnitStatesTest, RefusedAndFailedCalls) {
    using sampling::ServiceOperation;
    struct Case {
        ServiceOperation operation;
        const char* errorName;
        int error;
        bool requiresElevation;
        const char* message;
    };
    // The error arrives as a negative errno and its positive value goes into the failure text, so
    // -ERFKILL reads as 132 and -ETIMEDOUT as 110 on Linux. A refused restart has no verb of its
    // own and says "controlling".
    const Case cases[] = {
        {ServiceOperation::Start, "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", -EACCES, true,
         "Access denied: starting this service requires elevation"},
        {ServiceOperation::Stop, "org.freedesktop.DBus.Error.AccessDenied", -EACCES, true,
         "Access denied: stopping this service requires elevation"},
        {ServiceOperation::Restart, "org.freedesktop.DBus.Error.AccessDenied", -EACCES, true,
         "Access denied: controlling this service requires elevation"},
        {ServiceOperation::Start, "org.freedesktop.systemd1.NoSuchUnit", -ENOENT, false,
         "Access denied: controlling this service requires elevation"},
        {ServiceOperation::Start, "org.freedesktop.systemd1.UnitMasked", -ERFKILL, false,
         "StartService failed (error 132)"},
        {ServiceOperation::Stop, "org.freedesktop.DBus.Error.NoReply", -ETIMEDOUT, false,
         "ControlService(STOP) failed (error 110)"},
    };
    for (const Case& c : cases) {
        const ActionResult result = unitCallFailed(c.operation, c.errorName, c.error);
        EXPECT_FALSE(result.success) << c.errorName;
        EXPECT_EQ(result.requiresElevation, c.requiresElevation) << c.errorName;
        EXPECT_EQ(result.message, c.message) << c.errorName;
    }
}

}  // namespace
}  // namespace vtl::lnx
