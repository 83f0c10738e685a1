#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// How text that other people choose (process names, service descriptions,
// startup entries, mount points, user names) is shown, so that it cannot
// change the shape of a report or a row, nor pass for another name: no line
// breaks, no tabs, no terminal or bidirectional controls, no invisible
// characters take effect.
//
// - C0 controls, DEL and C1 controls become escapes: "\n", "\r", "\t",
//   "\x1b", "\x7f", "\u0085";
// - U+2028, U+2029 and every format character (see FormatCharacters.h:
//   direction marks, embeddings, overrides and isolates, zero-width spaces
//   and joiners, the soft hyphen, tags) become "\u2028", "\u200b" and so
//   on; one beyond U+FFFF becomes "\U000e0041";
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
