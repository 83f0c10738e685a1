#include "linux/UserNames.h"

#include <pwd.h>

#include <vector>

namespace vtl::lnx {

const std::string& UserNames::nameOf(std::uint32_t uid) {
    if (const auto known = names_.find(uid); known != names_.end()) return known->second;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    std::string name;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        name = found->pw_name;
    } else {
        name = std::to_string(uid);
    }
    return names_.emplace(uid, std::move(name)).first->second;
}

}  // namespace vtl::lnx
