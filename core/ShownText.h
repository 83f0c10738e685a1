#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// How text that other people choose (process names, service descriptions,
// startup entries, mount points, user names) is shown, so that it cannot
// change the shape of a report or a row: no line breaks, no tabs, no
// terminal or bidirectional controls take effect.
//
// - C0 controls, DEL and C1 controls become escapes: "\n", "\r", "\t",
//   "\x1b", "\x7f", "\u0085";
// - U+2028, U+2029 and the bidirectional embeddings, overrides and isolates
//   (U+202A..U+202E, U+2066..U+2069) become "\u2028" and so on;
// - a byte that starts no well-formed UTF-8 sequence becomes U+FFFD;
// - everything else, backslashes included, stays as it is.
//
// Only the shown form changes: records keep the system's bytes, and search
// matches against those.

namespace vtl {

inline constexpr std::size_t kWholeText = std::numeric_limits<std::size_t>::max();

// The shown form of at most `maxCharacters` characters of it (an escape
// counts as the characters it shows); reading stops there, so a 64 KiB
// description costs no more than its visible part.
std::string shownText(std::string_view text, std::size_t maxCharacters = kWholeText);

}  // namespace vtl
