#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vtl {

// U+FFFD, shown in place of bytes that are not UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at text[i] (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF); 0 when the
// byte there starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// The length of the text without a sequence cut short at its very end (as a
// fixed buffer leaves it): the text's whole length when nothing was cut.
std::size_t lengthWithoutCutSequence(std::string_view text);

// The code point of a sequence that utf8SequenceLength accepted.
char32_t utf8CodePoint(std::string_view text, std::size_t i, std::size_t length);

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF, no surrogate).
void appendUtf8(std::string& out, char32_t code);

}  // namespace vtl
