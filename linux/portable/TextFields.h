#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading numbers and fields out of the text files of procfs and sysfs. The
// kernel writes them in a few fixed shapes ("Key:   value kB", one number
// per file, whitespace-separated columns); these helpers read those shapes
// and nothing more, so a malformed file reads as a missing value.

namespace vtl::lnx {

std::string_view trimmed(std::string_view text);

// A whole decimal number, surrounding whitespace allowed; nothing for
// anything else (an empty file, a sign where none belongs, trailing text).
std::optional<std::uint64_t> unsignedFrom(std::string_view text);
// The same for hexadecimal digits without a prefix ("1003", "000001ffffffffff").
std::optional<std::uint64_t> hexadecimalFrom(std::string_view text);
std::optional<std::int64_t> signedFrom(std::string_view text);
std::optional<double> decimalFrom(std::string_view text);

// The value of the first line "key<separator>value" whose key, trimmed, is
// exactly `key`; the value trimmed.
std::optional<std::string_view> lineValue(std::string_view text, std::string_view key, char separator = ':');

// Calls `visit` with each line, without its line break.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The whitespace-separated columns of one line.
std::vector<std::string_view> columns(std::string_view line);

// The fields of a line that separates them by single spaces and escapes
// every other byte it could hold (the mount table): a carriage return or tab
// inside a field stays part of it.
std::vector<std::string_view> spaceSeparatedFields(std::string_view line);

// A kibibyte figure such as "24683500 kB" as bytes.
std::optional<std::uint64_t> kibibytesFrom(std::string_view text);

}  // namespace vtl::lnx
