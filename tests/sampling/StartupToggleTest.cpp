/*
 * Checks the fixed failure results and the texts for switching a startup item on or off.
 */
#include <gtest/gtest.h>

#include "sampling/StartupToggle.h"

namespace vtl::sampling {
namespace {

TEST(StartupToggleTest, ToggleResults) {
    const ActionResult notRun = toggleNotRunEntry();
    EXPECT_FALSE(notRun.success);
    EXPECT_FALSE(notRun.requiresElevation);
    EXPECT_EQ(notRun.message, "This startup item cannot be toggled (not a Run-key entry)");

    // The two failures differ in requiresElevation: more rights can help with a refused key, but
    // not with an item that is no Run-key entry.
    const ActionResult refused = toggleKeyRefused();
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.requiresElevation);
    EXPECT_EQ(refused.message, "Access denied: toggling this startup item requires elevation");

    EXPECT_EQ(toggleText("Updater", false), "Updater disabled");
    EXPECT_EQ(toggleText("Updater", true), "Updater enabled");
}

}  // namespace
}  // namespace vtl::sampling
