#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vtl {

// Record texts are UTF-8; the window draws UTF-16. Input that is not valid
// UTF-8 (a truncated sequence, an overlong form, a surrogate) gives an empty
// string rather than a garbled one.
std::u16string toUtf16(std::string_view utf8);

// Enough characters for the widest line the window draws at its smallest font;
// a longer text is clipped where it is drawn, so more would only be laid out
// and thrown away on every frame.
inline constexpr std::size_t kLongestShownLine = 400;

// A text that came from the system (a name, a path, a description) in the
// form the window shows it: controls, separators and bidirectional marks as
// visible escapes, bytes that are not UTF-8 as U+FFFD, and at most
// `maxCharacters` characters of it read.
std::u16string shownUtf16(std::string_view utf8, std::size_t maxCharacters = kLongestShownLine);

// The reverse, for text the user typed. An unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

// Plain ASCII to UTF-16, for formatted numbers and fixed labels.
std::u16string asciiToUtf16(std::string_view ascii);

}  // namespace vtl
