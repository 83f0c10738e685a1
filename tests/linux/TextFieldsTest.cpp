/*
 * Checks the parsers that turn text in the style of /proc and /sys into numbers, line values and
 * columns. Surrounding blanks and a trailing newline are tolerated, while number text that does
 * not fit as a whole yields nullopt rather than a partial number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {
namespace {

TEST(TextFieldsTest, NumbersReadWholeOrNotAtAll) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> expected;
    };
    // 18446744073709551615 is 2^64 - 1, the largest value that fits; one more must give nullopt,
    // not wrap to 0.
    const Case cases[] = {
        {"42\n", 42},          {"  7 ", 7},   {"", std::nullopt},           {"\n", std::nullopt},
        {"-1", std::nullopt},  {"12abc", std::nullopt}, {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(unsignedFrom(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(hexadecimalFrom("1003\n"), 0x1003u);
    EXPECT_EQ(hexadecimalFrom("000001ffffffffff"), 0x1ffffffffffu);
    EXPECT_EQ(hexadecimalFrom("0x1003"), std::nullopt);  // the prefix is the caller's to strip
    EXPECT_EQ(hexadecimalFrom("12g"), std::nullopt);
    EXPECT_EQ(signedFrom("-273200\n"), -273200);
    EXPECT_EQ(decimalFrom("2096.010"), 2096.010);
    EXPECT_EQ(kibibytesFrom("24683500 kB"), 24683500ull * 1024);
    EXPECT_EQ(kibibytesFrom("kB"), std::nullopt);
}

TEST(TextFieldsTest, LineValuesAndColumns) {
    // A value loses the blanks after the colon but keeps its inner tabs, so it can still be split
    // into columns.
    const char* text = "Name:\tbash\nUid:\t1000\t1000\t1000\t1000\nVmRSS:\t    5120 kB\nUidX: 1\n";
    EXPECT_EQ(lineValue(text, "Uid"), "1000\t1000\t1000\t1000");
    EXPECT_EQ(lineValue(text, "VmRSS"), "5120 kB");
    EXPECT_EQ(lineValue(text, "Gid"), std::nullopt);
    EXPECT_EQ(lineValue("POWER_SUPPLY_ONLINE=1\n", "POWER_SUPPLY_ONLINE", '='), "1");
    const auto fields = columns("  cpu0 67373 0\t17430  ");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], "cpu0");
    EXPECT_EQ(fields[3], "17430");
    EXPECT_TRUE(columns("   ").empty());
}

}  // namespace
}  // namespace vtl::lnx
