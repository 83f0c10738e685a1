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

// The window shows names others chose the way the reports do: a format
// character that would hide itself or turn the text around is spelt out.
TEST(TextUtf16, ShownTextSpellsOutInvisibleCharacters) {
    const struct {
        const char* raw;
        std::u16string shown;
    } cases[] = {
        {"svc\xE2\x80\x8Bhost.exe", u"svc\\u200bhost.exe"},
        {"\xE2\x80\x8F" "evil\xE2\x81\xA6gpj.exe", u"\\u200fevil\\u2066gpj.exe"},
        {"soft\xC2\xADhyphen\xD8\x9C", u"soft\\u00adhyphen\\u061c"},
        {"tag\xF3\xA0\x81\x81", u"tag\\U000e0041"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", u"caf\u00E9 \U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(shownUtf16(c.raw), c.shown) << c.raw;
}

TEST(TextUtf16, RoundTripsTypedText) {
    const std::u16string typed[] = {u"spool", u"caf\u00E9", u"\u65E5\u672C", u"\U0001F600x"};
    for (const auto& text : typed) EXPECT_EQ(toUtf16(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vtl
