/*
 * Checks the decimal texts of 32-bit and 64-bit integers, including the ends of their ranges.
 */
#include <gtest/gtest.h>

#include <climits>

#include "sampling/DecimalText.h"

namespace vtl::sampling {
namespace {

TEST(DecimalTextTest, ThreeFormsForMessages) {
    EXPECT_EQ(decimalUnsigned32(5), "5");
    EXPECT_EQ(decimalUnsigned32(0xFFFFFFFFu), "4294967295");
    EXPECT_EQ(decimalSigned32(-2147217392), "-2147217392");  // WBEM_E_FAILED as an HRESULT
    EXPECT_EQ(decimalSigned32(2), "2");
    // Its magnitude does not fit a signed 32-bit integer, so negating it first would overflow.
    EXPECT_EQ(decimalSigned32(INT_MIN), "-2147483648");
    EXPECT_EQ(decimalUnsigned64(0), "0");
    EXPECT_EQ(decimalUnsigned64(18446744073709551615ull), "18446744073709551615");
}

}  // namespace
}  // namespace vtl::sampling
