#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sampling/ServiceStates.h"

namespace vtl::sampling {
namespace {

TEST(ServiceStatesTest, StateTextForEveryCode) {
    const struct {
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {1, "Stopped"},       {2, "Start pending"}, {3, "Stop pending"}, {4, "Running"},
        {5, "Unknown"},  // continue pending has no text of its own
        {6, "Pause pending"}, {7, "Paused"},        {0, "Unknown"},      {8, "Unknown"},
        {0xFFFFFFFFu, "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(serviceStateText(c.code)), c.text) << "state " << c.code;
    }
}

TEST(ServiceStatesTest, ActionsOffered) {
    const struct {
        const char* what;
        bool startOpened, stopOpened;
        std::uint32_t state, accepted;
        bool canStart, canStop, canRestart;
    } cases[] = {
        {"stopped, both rights", true, true, 1, 0, true, false, false},
        {"running, accepts stop", true, true, 4, 0x1, false, true, true},
        {"running, accepts stop among others", true, true, 4, 0x1 | 0x2 | 0x4, false, true, true},
        {"running, does not accept stop", true, true, 4, 0x2, false, false, false},
        {"running, stop right only", false, true, 4, 0x1, false, true, false},
        {"running, start right only", true, false, 4, 0x1, false, false, false},
        {"paused, both rights", true, true, 7, 0x1, true, false, false},
        {"stop pending, both rights", true, true, 3, 0x1, true, false, false},
        {"stopped, no rights", false, false, 1, 0x1, false, false, false},
    };
    for (const auto& c : cases) {
        const ServiceActionSet set = serviceActionsFor(c.startOpened, c.stopOpened, c.state, c.accepted);
        EXPECT_EQ(set.canStart, c.canStart) << c.what;
        EXPECT_EQ(set.canStop, c.canStop) << c.what;
        EXPECT_EQ(set.canRestart, c.canRestart) << c.what;
    }
}

}  // namespace
}  // namespace vtl::sampling
