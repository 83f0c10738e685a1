#pragma once

#include <string_view>
#include <vector>

// The system's lists of strings in one block: each string ends with a NUL and
// an empty string ends the list ("RpcSs\0+NetworkProvider\0\0").

namespace vtl::win {

// The strings of such a list, in order, viewing into it; none for null.
template <typename Unit>
std::vector<std::basic_string_view<Unit>> multiStringParts(const Unit* list) {
    std::vector<std::basic_string_view<Unit>> parts;
    if (list == nullptr) return parts;
    for (std::basic_string_view<Unit> part(list); !part.empty(); part = std::basic_string_view<Unit>(list)) {
        parts.push_back(part);
        list += part.size() + 1;
    }
    return parts;
}

}  // namespace vtl::win
