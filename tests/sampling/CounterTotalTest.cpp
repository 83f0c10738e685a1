/*
 * Steps one CounterTotal through a first reading, growth, a restart and a repeat.
 */
#include <gtest/gtest.h>

#include "sampling/CounterTotal.h"

namespace vtl::sampling {
namespace {

TEST(CounterTotalTest, FirstReadingThenForwardStepsOnly) {
    CounterTotal total;
    EXPECT_EQ(total.advance(500), 500u);
    EXPECT_EQ(total.advance(800), 800u);
    EXPECT_EQ(total.advance(20), 800u) << "a restarted counter adds nothing";
    EXPECT_EQ(total.reading(), 20u);
    // The step counts from the restarted 20: 800 + (70 - 20) = 850.
    EXPECT_EQ(total.advance(70), 850u);
    EXPECT_EQ(total.advance(70), 850u);
}

}  // namespace
}  // namespace vtl::sampling
