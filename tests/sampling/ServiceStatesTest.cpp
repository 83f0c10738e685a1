/*
 * Checks two uses of a service's state: the text shown for it and the actions offered.
 * serviceActionsFor weighs the state together with the rights that could be opened and whether the
 * service accepts a stop, so an action needs both the right and a fitting state.
 */
#include <gtest/gtest.h>

#include <string>

#include "sampling/ServiceStates.h"

namespace vtl::sampling {
namespace {

TEST(ServiceStatesTest, StateTextForEveryState) {
    const struct {
        ServiceState state;
        const char* text;
    } cases[] = {
        {ServiceState::Stopped, "Stopped"},           {ServiceState::StartPending, "Start pending"},
        {ServiceState::StopPending, "Stop pending"},  {ServiceState::Running, "Running"},
        {ServiceState::PausePending, "Pause pending"}, {ServiceState::Paused, "Paused"},
        {ServiceState::Unknown, "Unknown"},
    };
    // Wrapping one side in std::string compares the characters; two plain char pointers would be
    // compared by address.
    for (const auto& c : cases) EXPECT_EQ(std::string(serviceStateText(c.state)), c.text);
}

// In these rows Start needs the start right and a state other than Running. Stop needs Running,
// the stop right and acceptsStop, and Restart needs all that Stop does plus the start right.
// Running with the stop right alone thus gives Stop without Restart, and a paused service gets no
// Stop although it accepts one.
TEST(ServiceStatesTest, ActionsOffered) {
    const struct {
        const char* what;
        bool startOpened, stopOpened;
        ServiceState state;
        bool acceptsStop;
        bool canStart, canStop, canRestart;
    } cases[] = {
        {"stopped, both rights", true, true, ServiceState::Stopped, false, true, false, false},
        {"running, accepts stop", true, true, ServiceState::Running, true, false, true, true},
        {"running, does not accept stop", true, true, ServiceState::Running, false, false, false, false},
        {"running, stop right only", false, true, ServiceState::Running, true, false, true, false},
        {"running, start right only", true, false, ServiceState::Running, true, false, false, false},
        {"paused, both rights", true, true, ServiceState::Paused, true, true, false, false},
        {"stop pending, both rights", true, true, ServiceState::StopPending, true, true, false, false},
        {"stopped, no rights", false, false, ServiceState::Stopped, true, false, false, false},
    };
    for (const auto& c : cases) {
        const ServiceActionSet set = serviceActionsFor(c.startOpened, c.stopOpened, c.state, c.acceptsStop);
        EXPECT_EQ(set.canStart, c.canStart) << c.what;
        EXPECT_EQ(set.canStop, c.canStop) << c.what;
        EXPECT_EQ(set.canRestart, c.canRestart) << c.what;
    }
}

}  // namespace
}  // namespace vtl::sampling
