/*
 * Copies text to its shown form one UTF-8 sequence at a time, replacing malformed bytes and
 * escaping characters that would act on the layout, while counting shown characters against the
 * limit.
 */
#include "core/ShownText.h"

#include "core/FormatCharacters.h"
#include "core/Utf8Sequence.h"

namespace vtl {
namespace {

bool escaped(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
           isFormatCharacter(code);
}

std::string escapeOf(char32_t code) {
    switch (code) {
        case U'\n': return "\\n";
        case U'\r': return "\\r";
        case U'\t': return "\\t";
        default: break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = code < 0x80 ? "\\x" : code <= 0xFFFF ? "\\u" : "\\U";
    const int digits = code < 0x80 ? 2 : code <= 0xFFFF ? 4 : 8;
    // Writes the highest digit first: 0x1B has two digits, so shifts 4 and 0 give "1" and "b",
    // making "\x1b".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kHex[(code >> shift) & 0xF];
    return text;
}

}  // namespace

std::string shownText(std::string_view text, std::size_t maxCharacters) {
    std::string shown;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size() && characters < maxCharacters) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            shown += kReplacementCharacter;
            ++characters;
            // Skips one byte only, so a well-formed sequence starting at the next byte is still
            // read.
            ++i;
            continue;
        }
        const char32_t code = utf8CodePoint(text, i, length);
        if (escaped(code)) {
            const std::string escape = escapeOf(code);
            if (characters + escape.size() > maxCharacters) break;
            shown += escape;
            characters += escape.size();
        } else {
            shown.append(text, i, length);
            ++characters;
        }
        i += length;
    }
    return shown;
}

}  // namespace vtl
