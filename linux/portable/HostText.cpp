/*
 * Turns os-release, kernel release and uptime texts into display strings and milliseconds. Each
 * function works from its arguments alone, and missing input gives empty text or no value.
 */
#include "linux/portable/HostText.h"

#include <cmath>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

// os-release values follow shell quoting: double or single quotes around
// the value, and inside double quotes a backslash escapes the next character.
std::string unquoted(std::string_view value) {
    // Quotes are removed only as a matching pair; the length test stops a lone quote from pairing
    // with itself.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front()) {
        return std::string(value);
    }
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Inside double quotes A\$B becomes A$B. A final backslash has nothing to escape and is
        // kept.
        if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return text;
}

}  // namespace

std::string osPrettyName(std::string_view osReleaseText) {
    std::string name;
    forEachLine(osReleaseText, [&name](std::string_view line) {
        line = trimmed(line);
        constexpr std::string_view key = "PRETTY_NAME=";
        // The first non-empty value wins, and later lines with the key are ignored.
        if (name.empty() && line.starts_with(key)) name = unquoted(trimmed(line.substr(key.size())));
    });
    return name;
}

std::string osVersionText(std::string_view prettyName, std::string_view kernelRelease) {
    if (kernelRelease.empty()) return std::string(prettyName);
    std::string text(prettyName);
    // Release 6.1 gives "Linux kernel 6.1" without a name and "Name, kernel 6.1" with one.
    text += text.empty() ? "Linux kernel " : ", kernel ";
    text += kernelRelease;
    return text;
}

std::optional<std::uint64_t> uptimeMsFrom(std::string_view procUptimeText) {
    const std::vector<std::string_view> figures = columns(procUptimeText);
    if (figures.empty()) return std::nullopt;
    const std::optional<double> seconds = decimalFrom(figures[0]);
    // The negated comparison also rejects NaN. "12.34 5.00" uses the first figure and gives 12340.
    if (!seconds || !(*seconds >= 0) || !std::isfinite(*seconds)) return std::nullopt;
    return static_cast<std::uint64_t>(std::llround(*seconds * 1000.0));
}

}  // namespace vtl::lnx
