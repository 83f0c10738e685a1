/*
 * Resolves uids to names through a cache. While an entry is valid the map answers; otherwise the
 * lookup is asked, and its name, or the decimal uid with a retry time, replaces the entry.
 */
#include "linux/UserNames.h"

#include <pwd.h>

#include <utility>
#include <vector>

#include "core/Clocks.h"

namespace vtl::lnx {

namespace {

std::optional<std::string> databaseName(std::uint32_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // An unknown uid gives 0 with a null result, so both tests are needed. The name points into
    // buffer and is copied before that is freed.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return std::string(found->pw_name);
    }
    return std::nullopt;
}

}  // namespace

UserNames::UserNames(Lookup lookup, std::function<std::int64_t()> steadyNs)
    : lookup_(lookup ? std::move(lookup) : Lookup(&databaseName)),
      steadyNs_(steadyNs ? std::move(steadyNs) : std::function<std::int64_t()>(&steadyNowNs)) {}

const std::string& UserNames::nameOf(std::uint32_t uid) {
    const auto known = names_.find(uid);
    if (known != names_.end() && (known->second.retryAtNs == 0 || steadyNs_() < known->second.retryAtNs)) {
        return known->second.name;
    }
    Entry entry;
    if (std::optional<std::string> name = lookup_(uid)) {
        entry.name = std::move(*name);
    } else {
        entry.name = std::to_string(uid);
        entry.retryAtNs = steadyNs_() + kRetryNs;
    }
    // Rehashing does not move map elements, so a returned reference survives lookups of other
    // uids.
    Entry& stored = names_[uid];
    stored = std::move(entry);
    return stored.name;
}

}  // namespace vtl::lnx
