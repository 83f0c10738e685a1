#pragma once

#include <cstddef>
#include <string>

namespace vtl {

// At most `units` UTF-16 units of the text, never ending on the first half of
// a surrogate pair (a character cut in two would draw as a box).
inline std::u16string cutUtf16(std::u16string text, std::size_t units) {
    if (text.size() <= units) return text;
    text.resize(units);
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    return text;
}

}  // namespace vtl
