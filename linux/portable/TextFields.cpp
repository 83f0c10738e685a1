/*
 * Splits text into lines, fields and numbers without copying it. The number readers share
 * numberFrom(), which trims its input and accepts it only if the parse uses up all that is left.
 * The views handed back by trimmed(), lineValue(), columns() and spaceSeparatedFields() point into
 * the caller's text and must not outlive it.
 */
#include "linux/portable/TextFields.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vtl::lnx {

namespace {

constexpr std::string_view kSpace = " \t\r\n";

// `base` is the base of an integer (from_chars's own default, 10, when absent).
template <typename Number, typename... Base>
std::optional<Number> numberFrom(std::string_view text, Base... base) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base...);
    // from_chars stops at the first character it cannot use without calling that an error, so
    // "12x" is refused only by the end test. A value too large for Number is refused through the
    // error code.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

std::optional<std::uint64_t> unsignedFrom(std::string_view text) { return numberFrom<std::uint64_t>(text); }

std::optional<std::uint64_t> hexadecimalFrom(std::string_view text) { return numberFrom<std::uint64_t>(text, 16); }

std::optional<std::int64_t> signedFrom(std::string_view text) { return numberFrom<std::int64_t>(text); }

std::optional<double> decimalFrom(std::string_view text) { return numberFrom<double>(text); }

std::optional<std::string_view> lineValue(std::string_view text, std::string_view key, char separator) {
    std::optional<std::string_view> found;
    forEachLine(text, [&](std::string_view line) {
        // forEachLine() has no early exit, so the lines after a match are passed over here, which
        // keeps the first match.
        if (found) return;
        const std::size_t colon = line.find(separator);
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != key) return;
        found = trimmed(line.substr(colon + 1));
    });
    return found;
}

std::vector<std::string_view> columns(std::string_view line) {
    // A plain loop: the character-set searches of string_view test each
    // character against the set one call at a time, which shows when every
    // process's stat line is split each second.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) result.push_back(line.substr(start, i - start));
    }
    return result;
}

std::vector<std::string_view> spaceSeparatedFields(std::string_view line) {
    std::vector<std::string_view> result;
    while (!line.empty()) {
        // When no space is left, find() returns npos and the minimum turns it into the line's
        // length, so the last field runs to the end. An end of 0 means a leading or repeated
        // space, which adds no field.
        const std::size_t end = std::min(line.find(' '), line.size());
        if (end > 0) result.push_back(line.substr(0, end));
        line.remove_prefix(std::min(end + 1, line.size()));
    }
    return result;
}

std::optional<std::uint64_t> kibibytesFrom(std::string_view text) {
    text = trimmed(text);
    if (text.ends_with("kB")) text.remove_suffix(2);
    const std::optional<std::uint64_t> kib = unsignedFrom(text);
    // Tested before the multiplication, which would otherwise wrap. "4 kB" loses its suffix,
    // unsignedFrom() trims the space, and 4 * 1024 = 4096 is returned; a figure without the suffix
    // is scaled the same way.
    if (!kib || *kib > std::numeric_limits<std::uint64_t>::max() / 1024) return std::nullopt;
    return *kib * 1024;
}

}  // namespace vtl::lnx
