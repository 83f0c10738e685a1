#include "ui/text/TextUtf16.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

TEST(TextUtf16, ConvertsEveryLength) {
    EXPECT_EQ(toUtf16("svchost.exe"), u"svchost.exe");
    EXPECT_EQ(toUtf16("Jos\xC3\xA9"), u"Jos\u00E9");
    EXPECT_EQ(toUtf16("\xE6\x97\xA5\xE6\x9C\xAC"), u"\u65E5\u672C");
    EXPECT_EQ(toUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(toUtf16(""), u"");
}

TEST(TextUtf16, InvalidInputGivesEmptyText) {
    const char* invalid[] = {
        "abc\xC3",              // truncated sequence
        "\xC0\xAF",             // overlong slash
        "\xED\xA0\x80",         // surrogate half
        "\xF4\x90\x80\x80",     // beyond U+10FFFF
        "\x80",                 // lone continuation byte
        "\xFF",
    };
    for (const char* text : invalid) EXPECT_EQ(toUtf16(text), u"") << text;
}

TEST(TextUtf16, RoundTripsTypedText) {
    const std::u16string typed[] = {u"spool", u"caf\u00E9", u"\u65E5\u672C", u"\U0001F600x"};
    for (const auto& text : typed) EXPECT_EQ(toUtf16(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vtl
