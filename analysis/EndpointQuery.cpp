/*
 * Reads a search text as a port, an address or both, trying the forms in a fixed order. A text
 * that opens like a port or a bracketed address but does not parse is refused at once instead of
 * being tried as another form. Letters are lowered first, since the IPv6 check accepts only
 * lowercase hex digits.
 */
#include "analysis/EndpointQuery.h"

#include <charconv>
#include <string_view>

namespace vtl {
namespace {

// At most five digits, so the value cannot overflow before the range check. Comparing the end
// pointer refuses trailing characters: "65535" passes, while "65536" and "80a" give nothing.
std::optional<std::uint16_t> portOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// A dot needs a digit before it, and a fourth digit in a group falls to the last branch and fails.
// "1.2.3." fails at the end, where digits is back at 0.
bool isIpv4Text(std::string_view text) {
    int dots = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c == '.') {
            if (digits == 0) return false;
            ++dots;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return dots == 3 && digits > 0;
}

bool isIpv6Text(std::string_view text) {
    std::size_t colons = 0;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (c == ':') ++colons;
        else if (!hex && c != '.') return false;
    }
    return colons >= 2;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::optional<EndpointQuery> endpointQueryOf(const std::string& query) {
    const std::string text = lowered(query);
    std::string_view view = text;
    if (view.substr(0, 5) == "port ") {
        view.remove_prefix(5);
        while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
        if (const auto port = portOf(view)) return EndpointQuery{port, {}};
        return std::nullopt;
    }
    // A second colon means an address such as "::1", which is left to the checks further down.
    if (!view.empty() && view.front() == ':' && view.find(':', 1) == std::string_view::npos) {
        if (const auto port = portOf(view.substr(1))) return EndpointQuery{port, {}};
        return std::nullopt;
    }
    if (!view.empty() && view.front() == '[') {
        const std::size_t close = view.find("]:");
        // In "[::1]:443" close is 4, so the three characters from index 1 are the address and the
        // port starts at index 6.
        if (close == std::string_view::npos || !isIpv6Text(view.substr(1, close - 1))) return std::nullopt;
        const auto port = portOf(view.substr(close + 2));
        if (!port) return std::nullopt;
        return EndpointQuery{port, std::string(view.substr(1, close - 1))};
    }
    if (isIpv4Text(view) || isIpv6Text(view)) return EndpointQuery{std::nullopt, std::string(view)};
    const std::size_t colon = view.rfind(':');
    if (colon != std::string_view::npos && isIpv4Text(view.substr(0, colon))) {
        if (const auto port = portOf(view.substr(colon + 1))) return EndpointQuery{port, std::string(view.substr(0, colon))};
    }
    return std::nullopt;
}

}  // namespace vtl
