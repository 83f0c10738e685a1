/*
 * Checks the conversion of untrusted names into text that can be printed on one line without
 * hiding anything. Control and invisible format characters become backslash escapes, each byte of
 * broken UTF-8 becomes a U+FFFD, and other characters pass unchanged. Separate tests cover the
 * edges of the escaped ranges, the length limit, and the helper that trims a character cut off at
 * the end of a buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ShownText.h"
#include "core/Utf8Sequence.h"

namespace vtl {
namespace {

// The first field is only the label printed when a case fails.
struct ShownCase {
    const char* what;
    std::string raw;
    std::string shown;
};

// Some literals are split, as in "\x85" "b", because a hex escape would otherwise take the
// following b as another digit. The NUL case passes its length, 8, since a plain literal would end
// at the NUL. Backslashes in the input are not doubled, so the shown form cannot be decoded back
// without ambiguity.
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
    {"neighbours of the escaped ranges stay", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xB0",
     "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xB0"},
    {"a zero-width space inside a familiar name", "svc\xE2\x80\x8Bhost.exe", "svc\\u200bhost.exe"},
    {"joiners and direction marks", "\xE2\x80\x8C\xE2\x80\x8D\xE2\x80\x8E\xE2\x80\x8F",
     "\\u200c\\u200d\\u200e\\u200f"},
    {"Arabic letter mark, soft hyphen, Mongolian vowel separator", "a\xD8\x9C" "b\xC2\xAD" "c\xE1\xA0\x8E",
     "a\\u061cb\\u00adc\\u180e"},
    {"word joiner and the invisible operators", "\xE2\x81\xA0\xE2\x81\xA4", "\\u2060\\u2064"},
    {"byte order mark inside a name", "a\xEF\xBB\xBFz", "a\\ufeffz"},
    {"beyond the plane: a tag character and a shorthand control", "a\xF3\xA0\x81\x81\xF0\x9B\xB2\xA0",
     "a\\U000e0041\\U0001bca0"},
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

// The ends of each range of format characters are escaped; the code points
// just outside them are not.
TEST(ShownTextTest, FormatCharacterRangesEndWhereUnicodeEndsThem) {
    // Mostly first and last members of ranges, such as 0x0600 and 0x0605, plus single code points
    // such as 0x00AD.
    const char32_t escaped[] = {0x00AD, 0x0600, 0x0605, 0x061C, 0x06DD, 0x070F, 0x0890, 0x0891, 0x08E2,
                                0x180E, 0x200B, 0x200F, 0x202A, 0x202E, 0x2060, 0x2064, 0x2066, 0x206F,
                                0xFEFF, 0xFFF9, 0xFFFB, 0x110BD, 0x110CD, 0x13430, 0x1343F, 0x1BCA0,
                                0x1BCA3, 0x1D173, 0x1D17A, 0xE0001, 0xE0020, 0xE007F};
    // Direct neighbours for the most part: 0x05FF and 0x0606 enclose the range above, and 0x2065
    // is the gap between 0x2064 and 0x2066.
    const char32_t shown[] = {0x00AC, 0x00AE, 0x05FF, 0x0606, 0x061B, 0x061D, 0x088F, 0x0892, 0x180D,
                              0x180F, 0x200A, 0x2010, 0x202F, 0x205F, 0x2065, 0x2070,
                              0xFEFE, 0xFF00, 0xFFFC, 0x13440, 0x1D172, 0x1D17B, 0xE0000, 0xE0002, 0xE0080};
    for (const char32_t code : escaped) {
        std::string raw;
        appendUtf8(raw, code);
        // The input is one code point and not a backslash, so a leading backslash proves that it
        // was escaped.
        EXPECT_EQ(shownText(raw).front(), '\\') << std::hex << static_cast<unsigned>(code);
    }
    for (const char32_t code : shown) {
        std::string raw;
        appendUtf8(raw, code);
        EXPECT_EQ(shownText(raw), raw) << std::hex << static_cast<unsigned>(code);
    }
}

TEST(ShownTextTest, ShownFormHasNoLineBreakOrControlByte) {
    std::string everyByte;
    // In ascending order no lead byte is followed by a continuation byte, so everything from 0x80
    // up is invalid and takes the replacement path.
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    for (const char c : shownText(everyByte)) {
        // Where char is signed, the replacement character's bytes are negative and would fail the
        // comparison with 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte);
    }
}

// The limit counts characters of the shown form, not input bytes. In "ab\ncd" the line break needs
// two, so with a limit of 3 the output stops after "ab" and does not go on to fit the c.
TEST(ShownTextTest, CutsAfterTheGivenNumberOfCharacters) {
    EXPECT_EQ(shownText("abcdef", 3), "abc");
    EXPECT_EQ(shownText("\xD0\x9F\xD0\xB8\xD0\xB9", 2), "\xD0\x9F\xD0\xB8");  // whole characters, never half
    EXPECT_EQ(shownText("ab\ncd", 3), "ab");                                    // an escape is never cut in two
    EXPECT_EQ(shownText("ab\ncd", 4), "ab\\n");
    EXPECT_EQ(shownText("abc", 0), "");
    const std::string description(64 * 1024, '\n');
    EXPECT_EQ(shownText(description, 95).size(), 94u);  // 47 whole escapes
}

// The result is the number of bytes to keep. Trimming first matters because shownText would turn
// the remains of a cut character into U+FFFD: "ab\xE2\x80" would show two of them. Only an
// incomplete sequence at the very end is dropped.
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
