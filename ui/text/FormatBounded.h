#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/ShownText.h"
#include "core/Utf8Sequence.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

// The buffer is always terminated, and the text drawn is what the buffer
// holds, so a long name is cut at the capacity, never read past it. A cut
// that splits a UTF-8 sequence loses only that sequence. The names it holds
// come from the system, so the whole line is shown as such texts are.
template <std::size_t Capacity, typename... Args>
std::u16string formatBounded(const char* format, Args... args) {
    char buffer[Capacity];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
    int written = std::snprintf(buffer, Capacity, format, args...);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (written < 0) return {};
    std::string_view text(buffer, std::min(static_cast<std::size_t>(written), Capacity - 1));
    if (static_cast<std::size_t>(written) >= Capacity) text = text.substr(0, lengthWithoutCutSequence(text));
    return shownUtf16(text, kWholeText);
}

}  // namespace vtl
