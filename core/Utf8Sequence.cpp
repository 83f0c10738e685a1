/*
 * Checks, decodes and encodes UTF-8 one sequence at a time. A caller first gets a length from the
 * validating function and passes it on to the decoder, which does no checking of its own. Nothing
 * here keeps state.
 */
#include "core/Utf8Sequence.h"

namespace vtl {

// Requires i to be inside the text, since the lead byte is read unchecked.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range narrows at four leads: E0 below A0 and F0 below 90 would be
        // overlong, ED above 9F a surrogate, F4 above 8F beyond U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, or a cut sequence would index past the
    // end.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

std::size_t lengthWithoutCutSequence(std::string_view text) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    std::size_t lead = text.size();
    // Steps back over at most three continuation bytes, the most a sequence has. For a text ending
    // in E2 82 it stops at E2, which expects 3 bytes but has 2, so the length up to E2 is
    // returned.
    for (std::size_t back = 0; back < 3 && lead > 0 && (byte(lead - 1) & 0xC0) == 0x80; ++back) --lead;
    if (lead == 0) return text.size();
    --lead;
    const unsigned char first = byte(lead);
    const std::size_t expected = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return text.size() - lead < expected ? lead : text.size();
}

char32_t utf8CodePoint(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t at) { return static_cast<char32_t>(static_cast<unsigned char>(text[at])); };
    if (length == 1) return byte(i);
    static constexpr char32_t kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    // The mask strips the length bits of the lead. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t code = byte(i) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
    return code;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace vtl
