#pragma once

#include <string>
#include <string_view>

namespace vtl {

// Case folding for finding what a user typed in names the system gives:
// each capital letter of the Latin (with its extensions), Greek, Cyrillic,
// Armenian and Georgian scripts, the letter-like symbols and the full-width
// Latin letters maps to its small letter, one character for one (so "ß" and
// "ss" stay different). The dotted capital I folds to a plain "i", so
// "istanbul" finds "İstanbul" in every language. Other characters, and
// characters already small, are kept.
char32_t foldCase(char32_t code);

// Appends the folded form of UTF-8 text to `out`. Bytes that are not UTF-8
// are kept as they are. The folded form is never longer than the text.
void appendFolded(std::string_view utf8, std::string& out);

// Equal but for the letter case of ASCII letters, as file names on Windows are.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vtl
