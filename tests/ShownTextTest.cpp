#include <gtest/gtest.h>

#include <string>

#include "core/ShownText.h"
#include "core/Utf8Sequence.h"

namespace vtl {
namespace {

struct ShownCase {
    const char* what;
    std::string raw;
    std::string shown;
};

const ShownCase kCases[] = {
    {"plain text stays", "firefox-esr", "firefox-esr"},
    {"non-Latin letters stay", "\xE5\xBE\xAE\xE4\xBF\xA1 \xD0\x9F\xD0\xB8", "\xE5\xBE\xAE\xE4\xBF\xA1 \xD0\x9F\xD0\xB8"},
    {"backslashes of a path stay", "C:\\Windows\\explorer.exe", "C:\\Windows\\explorer.exe"},
    {"line break and a fake report line", "x\nInsights: 9", "x\\nInsights: 9"},
    {"carriage return and tab", "a\r\tb", "a\\r\\tb"},
    {"NUL, escape and DEL", std::string("a\0b\x1b[2J\x7f", 8), "a\\x00b\\x1b[2J\\x7f"},
    {"C1 next line", "a\xC2\x85" "b", "a\\u0085b"},
    {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
    {"right-to-left override", "evil\xE2\x80\xAEgpj.exe", "evil\\u202egpj.exe"},
    {"every embedding and override", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
     "\\u202a\\u202b\\u202c\\u202d"},
    {"isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
    {"neighbours of the escaped ranges stay", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    {"a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
    {"a sequence cut short at the end", "ab\xE2\x80", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"a four-byte character stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
};

TEST(ShownTextTest, ControlsBidiAndBadBytesBecomeVisible) {
    for (const ShownCase& c : kCases) EXPECT_EQ(shownText(c.raw), c.shown) << c.what;
}

TEST(ShownTextTest, ShownFormHasNoLineBreakOrControlByte) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    for (const char c : shownText(everyByte)) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte);
    }
}

TEST(ShownTextTest, CutsAfterTheGivenNumberOfCharacters) {
    EXPECT_EQ(shownText("abcdef", 3), "abc");
    EXPECT_EQ(shownText("\xD0\x9F\xD0\xB8\xD0\xB9", 2), "\xD0\x9F\xD0\xB8");  // whole characters, never half
    EXPECT_EQ(shownText("ab\ncd", 3), "ab");                                    // an escape is never cut in two
    EXPECT_EQ(shownText("ab\ncd", 4), "ab\\n");
    EXPECT_EQ(shownText("abc", 0), "");
    const std::string description(64 * 1024, '\n');
    EXPECT_EQ(shownText(description, 95).size(), 94u);  // 47 whole escapes
}

TEST(ShownTextTest, ACutAtTheEndOfABufferLosesOnlyTheCutCharacter) {
    EXPECT_EQ(lengthWithoutCutSequence("abc"), 3u);
    EXPECT_EQ(lengthWithoutCutSequence("ab\xD0\x9F"), 4u);      // whole
    EXPECT_EQ(lengthWithoutCutSequence("ab\xD0"), 2u);          // two-byte character cut after its lead
    EXPECT_EQ(lengthWithoutCutSequence("ab\xE2\x80"), 2u);      // three-byte character cut after two
    EXPECT_EQ(lengthWithoutCutSequence("ab\xF0\x9F\x98"), 2u);  // four-byte character cut after three
    EXPECT_EQ(lengthWithoutCutSequence("ab\xF0\x9F\x98\x80"), 6u);
    EXPECT_EQ(lengthWithoutCutSequence("ab\x80\x80"), 4u);      // stray continuations are not a cut
    EXPECT_EQ(lengthWithoutCutSequence(""), 0u);
}

}  // namespace
}  // namespace vtl
