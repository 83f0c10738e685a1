#pragma once

#include <cstddef>
#include <string>

namespace vtl {

inline bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// At most `units` UTF-16 units of the text, never ending on the first half of
// a surrogate pair (a character cut in two would draw as a box).
inline std::u16string cutUtf16(std::u16string text, std::size_t units) {
    if (text.size() <= units) return text;
    text.resize(units);
    if (!text.empty() && isHighSurrogate(text.back())) text.pop_back();
    return text;
}

// At most the last `units` UTF-16 units of the text, never starting on the
// second half of a surrogate pair: the end of a typed text that is longer
// than its field, where the typing goes on.
inline std::u16string lastUtf16(std::u16string text, std::size_t units) {
    if (text.size() <= units) return text;
    text.erase(0, text.size() - units);
    if (!text.empty() && isLowSurrogate(text.front())) text.erase(0, 1);
    return text;
}

// Backspace: removes the last character, both halves of a surrogate pair.
inline void dropLastCharacter(std::u16string& text) {
    if (text.empty()) return;
    text.pop_back();
    if (!text.empty() && isHighSurrogate(text.back())) text.pop_back();
}

}  // namespace vtl
