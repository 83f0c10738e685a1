/*
 * Checks case folding on UTF-8 text in two ways. A table compares whole strings from several
 * scripts, through a helper that collects what appendFolded adds. A sweep then puts every code
 * point except the surrogates through foldCase and measures the UTF-8 length before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CaseFold.h"
#include "core/Utf8Sequence.h"

namespace vtl {
namespace {

std::string folded(std::string_view utf8) {
    std::string out;
    appendFolded(utf8, out);
    return out;
}

TEST(CaseFold, CapitalsOfEachScriptFoldToTheirSmallLetters) {
    // A hex escape takes in every hex digit that follows it, so a literal is split where the next
    // letter is one: "\xC3\x93" "D" keeps the D out of the escape.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"ASCII", "Setup.EXE 123", "setup.exe 123"},
        {"Latin-1, but not the multiplication sign", "CAF\xC3\x89 \xC3\x97 \xC3\x98", "caf\xC3\xA9 \xC3\x97 \xC3\xB8"},
        {"Latin Extended-A: Polish, Czech, Turkish", "\xC5\x81\xC3\x93" "D\xC5\xB9 \xC4\x8C \xC5\x9E",
         "\xC5\x82\xC3\xB3" "d\xC5\xBA \xC4\x8D \xC5\x9F"},
        {"capital Y with diaeresis", "\xC5\xB8", "\xC3\xBF"},
        {"dotted capital I reads as i", "\xC4\xB0stanbul", "istanbul"},
        {"Romanian comma below", "\xC8\x98\xC8\x9A", "\xC8\x99\xC8\x9B"},
        {"Vietnamese", "\xC6\xA0\xC6\xAF \xE1\xBA\xA0", "\xC6\xA1\xC6\xB0 \xE1\xBA\xA1"},
        {"Greek with tonos and final sigma", "\xCE\x86\xCE\xA3\xCE\xA9 \xCF\x82", "\xCE\xAC\xCF\x83\xCF\x89 \xCF\x83"},
        {"Cyrillic", "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90 \xD0\x81", "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD1\x91"},
        {"Armenian", "\xD4\xB1", "\xD5\xA1"},
        {"capital sharp s", "STRA\xE1\xBA\x9E" "E", "stra\xC3\x9F" "e"},
        {"kelvin and ohm signs", "\xE2\x84\xAA \xE2\x84\xA6", "k \xCF\x89"},
        {"full-width Latin", "\xEF\xBC\xA1\xEF\xBC\xBA", "\xEF\xBD\x81\xEF\xBD\x9A"},
        {"small letters, digits and CJK stay", "abc \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "abc \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"bytes that are not UTF-8 stay as they are", "A\xFF" "B\xC3", "a\xFF" "b\xC3"},
        {"a surrogate encoded in UTF-8 is not a letter", "\xED\xA0\x80X", "\xED\xA0\x80x"},
    };
    for (const Case& c : cases) EXPECT_EQ(folded(c.text), c.expected) << c.name;
}

// Over every code point: folding twice changes nothing more, and a folded
// character never takes more UTF-8 bytes than it did (the matcher relies on
// both).
TEST(CaseFold, IsStableAndNeverLengthensAText) {
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        // Surrogates are no characters of their own and have no valid UTF-8 form, so there is no
        // length to compare.
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const char32_t fold = foldCase(code);
        // ASSERT stops at the first bad code point, where EXPECT could print over a million
        // failures.
        ASSERT_EQ(foldCase(fold), fold) << std::hex << static_cast<unsigned>(code);
        std::string before;
        std::string after;
        appendUtf8(before, code);
        appendUtf8(after, fold);
        // Shorter is allowed: the kelvin sign takes three bytes and its fold "k" one, and capital
        // sharp s goes from three bytes to two.
        ASSERT_LE(after.size(), before.size()) << std::hex << static_cast<unsigned>(code);
    }
}

}  // namespace
}  // namespace vtl
