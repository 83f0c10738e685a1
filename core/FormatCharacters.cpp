#include "core/FormatCharacters.h"

#include <algorithm>
#include <iterator>

namespace vtl {
namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// General category Cf as of Unicode 15.1, in code point order. Characters
// assigned Cf by a later version show as themselves until they are added.
constexpr CodeRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero-width space, non-joiner, joiner; left-to-right and right-to-left marks
    {0x202A, 0x202E},    // embeddings, pop, overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates; deprecated shaping and digit controls
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte order mark)
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol beam and phrase controls
    {0xE0001, 0xE0001},  // language tag
    {0xE0020, 0xE007F},  // tag characters
};

}  // namespace

bool isFormatCharacter(char32_t code) {
    // The first range that ends at or after the code holds it, if any does.
    const auto* range = std::lower_bound(std::begin(kFormatCharacters), std::end(kFormatCharacters), code,
                                         [](const CodeRange& r, char32_t c) { return r.last < c; });
    return range != std::end(kFormatCharacters) && range->first <= code;
}

}  // namespace vtl
