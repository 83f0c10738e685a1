/*
 * Converts text between UTF-8 and UTF-16. toUtf16 gives up the whole text at the first malformed
 * sequence, so shownUtf16 passes system texts through shownText before converting them; toUtf8
 * instead replaces just the unpaired unit and goes on.
 */
#include "ui/text/TextUtf16.h"

#include "core/ShownText.h"
#include "core/Utf8Sequence.h"

namespace vtl {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the length: 110 for two bytes, 1110 for three, 11110 for
        // four. A stray continuation byte matches none and gives 0, which is rejected.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) return {};
        // Masks off the length bits: 0xC3 leaves 3, and a following 0xA9 makes (3 << 6) | 0x29 =
        // 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto byte = static_cast<unsigned char>(utf8[i + k]);
            if (!isContinuation(byte)) return {};
            code = (code << 6) | (byte & 0x3Fu);
        }
        // Indexed by sequence length to catch overlong forms: 0xC0 0x80 decodes to 0, below the
        // 0x80 that two bytes must reach.
        static constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallestOfLength[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
        if (code >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper ten bits give 0xD83D and its lower ten
            // 0xDE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low half was used up with the high one; without this step it would be met again
            // as unpaired.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string asciiToUtf16(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

std::u16string shownUtf16(std::string_view utf8, std::size_t maxCharacters) {
    return toUtf16(shownText(utf8, maxCharacters));
}

}  // namespace vtl
