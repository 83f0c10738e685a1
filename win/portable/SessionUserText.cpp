/*
 * Joins domain and user in one reserved string, testing the user first so a domain alone yields
 * empty text.
 */
#include "win/portable/SessionUserText.h"

namespace vtl::win {

std::string sessionUserText(std::string_view domain, std::string_view user) {
    if (user.empty()) return {};
    std::string text;
    text.reserve(domain.size() + 1 + user.size());
    if (!domain.empty()) {
        text.append(domain);
        text.push_back('\\');
    }
    text.append(user);
    return text;
}

}  // namespace vtl::win
