/*
 * Checks how numeric Windows service states become display text and how the stop flag is read from
 * a mask of accepted controls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win/portable/ServiceStateCodes.h"

namespace vtl::win {
namespace {

// Codes on both sides of the known range, 0 and 8, and the largest value must fall back to
// "Unknown".
TEST(ServiceStateCodesTest, StateTextForEveryCode) {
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
        EXPECT_EQ(std::string(sampling::serviceStateText(serviceStateFromCode(c.code))), c.text) << "state " << c.code;
    }
}

TEST(ServiceStateCodesTest, StopIsOneAcceptedControlAmongOthers) {
    EXPECT_TRUE(acceptsStop(0x1));
    // The mask is 7; testing for equality with 1 would miss the stop bit here.
    EXPECT_TRUE(acceptsStop(0x1 | 0x2 | 0x4));
    EXPECT_FALSE(acceptsStop(0x2));
    EXPECT_FALSE(acceptsStop(0));
}

}  // namespace
}  // namespace vtl::win
