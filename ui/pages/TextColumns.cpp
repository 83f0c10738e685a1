#include "ui/pages/TextColumns.h"

#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

constexpr float widestAdvanceEm = 0.60f;

// The sizes of the three formats, as the backends make them.
float sizeDips(TextStyle style) {
    switch (style) {
    case TextStyle::Small: return 12;
    case TextStyle::Heading: return 20;
    default: return 13;
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Where a line of at most `room` units of `rest` ends: at its last space
// within reach past the line's own leading blanks, else at `room` itself,
// never between the halves of a pair.
std::size_t lineEnd(std::u16string_view rest, std::size_t room) {
    if (rest.size() <= room) return rest.size();
    const std::size_t text = rest.find_first_not_of(u' ');
    const std::size_t space = rest.substr(0, room + 1).find_last_of(u' ');
    if (space != std::u16string_view::npos && space > text) return space;
    if (room > 1 && isHighSurrogate(rest[room - 1])) return room - 1;
    return room;
}

}  // namespace

float textWidthDips(std::size_t characters, TextStyle style) {
    return static_cast<float>(characters) * sizeDips(style) * widestAdvanceEm;
}

std::size_t columnsIn(float widthDips, TextStyle style) {
    if (!(widthDips > 0)) return 0;
    return static_cast<std::size_t>(std::floor(widthDips / (sizeDips(style) * widestAdvanceEm)));
}

std::vector<std::u16string> wrapToColumns(std::u16string_view text, std::size_t columns, std::u16string_view indent) {
    std::vector<std::u16string> lines;
    // A continuation line always takes at least one character of the text.
    const std::size_t continuationRoom = columns > indent.size() ? columns - indent.size() : 1;
    std::size_t room = std::max<std::size_t>(columns, 1);
    std::u16string_view rest = text;
    do {
        const std::size_t end = lineEnd(rest, room);
        std::u16string line = lines.empty() ? std::u16string() : std::u16string(indent);
        line += rest.substr(0, end);
        lines.push_back(std::move(line));
        rest.remove_prefix(end);
        // The space a line broke at starts no line.
        if (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
        room = continuationRoom;
    } while (!rest.empty());
    return lines;
}

}  // namespace vtl
