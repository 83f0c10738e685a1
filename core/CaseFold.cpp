/*
 * Folds letter case one code point at a time, so that texts differing only in case become equal.
 * ASCII goes through a table built at compile time; other code points go through a binary search
 * of sorted ranges. The UTF-8 version decodes each sequence, folds it and encodes it again. The
 * ASCII-only comparison stands apart and uses neither table.
 */
#include "core/CaseFold.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/Utf8Sequence.h"

namespace vtl {

namespace {

// Capitals from `first` to `last` fold by adding `delta`; with `step` 2 only
// every other one is a capital (first, first + 2, ...), each followed by its
// small letter.
struct FoldRange {
    char32_t first;
    char32_t last;
    // Signed, since some capitals lie above their small letter: U+0178 folds by -121 to U+00FF.
    std::int32_t delta;
    // Never 0, because foldCase divides by it.
    std::uint8_t step;
};

// In code-point order, from the Unicode case-folding table.
constexpr FoldRange foldRanges[] = {
    {0x00B5, 0x00B5, 0x03BC - 0x00B5, 1},  // micro sign to Greek mu
    {0x00C0, 0x00D6, 32, 1},
    {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},
    {0x0130, 0x0130, 'i' - 0x0130, 1},
    {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},
    {0x0178, 0x0178, 0x00FF - 0x0178, 1},
    {0x0179, 0x017D, 1, 2},
    {0x017F, 0x017F, 's' - 0x017F, 1},  // long s
    {0x0182, 0x0184, 1, 2},
    {0x0187, 0x0187, 1, 1},
    {0x018B, 0x018B, 1, 1},
    {0x0191, 0x0191, 1, 1},
    {0x0198, 0x0198, 1, 1},
    {0x01A0, 0x01A4, 1, 2},
    {0x01A7, 0x01A7, 1, 1},
    {0x01AC, 0x01AC, 1, 1},
    {0x01AF, 0x01AF, 1, 1},
    {0x01B3, 0x01B5, 1, 2},
    {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 2, 1},
    {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},
    {0x01C8, 0x01C8, 1, 1},
    {0x01CA, 0x01CA, 2, 1},
    {0x01CB, 0x01CB, 1, 1},
    {0x01CD, 0x01DB, 1, 2},
    {0x01DE, 0x01EE, 1, 2},
    {0x01F1, 0x01F1, 2, 1},
    {0x01F2, 0x01F2, 1, 1},
    {0x01F4, 0x01F4, 1, 1},
    {0x01F8, 0x021E, 1, 2},
    {0x0222, 0x0232, 1, 2},
    {0x0246, 0x024E, 1, 2},
    {0x0386, 0x0386, 0x03AC - 0x0386, 1},
    {0x0388, 0x038A, 0x03AD - 0x0388, 1},
    {0x038C, 0x038C, 0x03CC - 0x038C, 1},
    {0x038E, 0x038F, 0x03CD - 0x038E, 1},
    {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},
    {0x03C2, 0x03C2, 1, 1},  // final sigma
    {0x03D8, 0x03EE, 1, 2},
    {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},
    {0x04C0, 0x04C0, 0x04CF - 0x04C0, 1},
    {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},
    {0x0531, 0x0556, 48, 1},
    {0x10A0, 0x10C5, 0x2D00 - 0x10A0, 1},
    {0x1E00, 0x1E94, 1, 2},
    {0x1E9E, 0x1E9E, 0x00DF - 0x1E9E, 1},  // capital sharp s
    {0x1EA0, 0x1EFE, 1, 2},
    {0x2126, 0x2126, 0x03C9 - 0x2126, 1},  // ohm sign
    {0x212A, 0x212A, 'k' - 0x212A, 1},     // kelvin sign
    {0x212B, 0x212B, 0x00E5 - 0x212B, 1},  // angstrom sign
    {0x2160, 0x216F, 16, 1},               // Roman numerals
    {0x24B6, 0x24CF, 26, 1},               // circled letters
    {0xFF21, 0xFF3A, 32, 1},               // full-width Latin
};

constexpr std::array<char, 128> asciiFolds = [] {
    std::array<char, 128> folds{};
    for (std::size_t c = 0; c < folds.size(); ++c) {
        folds[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return folds;
}();

}  // namespace

char32_t foldCase(char32_t code) {
    if (code < 0x80) return static_cast<char32_t>(asciiFolds[code]);
    // Finds the first range starting after `code`; the one before it is the only candidate, which
    // holds only while the table stays sorted and its ranges do not overlap.
    const auto* range = std::upper_bound(std::begin(foldRanges), std::end(foldRanges), code,
                                         [](char32_t c, const FoldRange& r) { return c < r.first; });
    if (range == std::begin(foldRanges)) return code;
    --range;
    // U+00D7 lands on the range ending at U+00D6 and stays as it is; U+013A is one past U+0139 in
    // a range of step 2, so it is already a small letter.
    if (code > range->last || (code - range->first) % range->step != 0) return code;
    return static_cast<char32_t>(static_cast<std::int32_t>(code) + range->delta);
}

// Appends after what `out` already holds. `utf8` must not view `out` itself, because the resize
// may move its storage.
void appendFolded(std::string_view utf8, std::string& out) {
    // Folding never lengthens the text, so the room for it is known up
    // front and each byte is stored without a capacity check.
    const std::size_t start = out.size();
    // A range whose result takes more UTF-8 bytes than its capital would break this bound and
    // write past the end.
    out.resize(start + utf8.size());
    char* next = out.data() + start;
    std::string character;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = byte < 0x80 ? 1 : utf8SequenceLength(utf8, i);
        // A byte from 0x80 up that gets a length of 0 or 1 is copied unchanged, and the index
        // still advances, so the loop ends on malformed text too.
        if (length <= 1) {
            *next++ = byte < 0x80 ? asciiFolds[byte] : utf8[i];
            ++i;
            continue;
        }
        character.clear();
        appendUtf8(character, foldCase(utf8CodePoint(utf8, i, length)));
        next = std::copy(character.begin(), character.end(), next);
        i += length;
    }
    // Cuts the unused tail: the kelvin sign takes three bytes and folds to the single byte of 'k',
    // leaving two over.
    out.resize(static_cast<std::size_t>(next - out.data()));
}

// Bytes beyond ASCII must match exactly, so a capital and a small accented letter differ here
// although foldCase makes them equal.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

}  // namespace vtl
