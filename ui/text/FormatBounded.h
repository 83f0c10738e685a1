#pragma once

#include <cstdio>
#include <string>

#include "ui/text/TextUtf16.h"

namespace vtl {

// The buffer is always terminated, and the text drawn is what the buffer
// holds, so a long name is cut at the capacity, never read past it. A cut
// that splits a UTF-8 sequence loses only that sequence.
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
    std::size_t length = static_cast<std::size_t>(written) < Capacity ? static_cast<std::size_t>(written) : Capacity - 1;
    std::u16string text = toUtf16(std::string_view(buffer, length));
    while (text.empty() && length > 0 && static_cast<std::size_t>(written) >= Capacity) {
        // The cut fell inside a multi-byte character: drop its lead bytes.
        text = toUtf16(std::string_view(buffer, --length));
    }
    return text;
}

}  // namespace vtl
