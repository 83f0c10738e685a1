#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

// User names by uid, looked up in the user database once per uid. Used by
// one thread at a time (each owner keeps its own).

namespace vtl::lnx {

class UserNames {
public:
    using Lookup = std::function<std::optional<std::string>(std::uint32_t uid)>;

    // `lookup` asks the user database (getpwuid_r by default); `steadyNs`
    // is the monotonic clock.
    explicit UserNames(Lookup lookup = {}, std::function<std::int64_t()> steadyNs = {});

    // The account name, or the uid in decimal when the database has none. A
    // uid the database did not know is asked about again a minute later: a
    // directory service (SSSD, LDAP) may not answer yet at boot.
    const std::string& nameOf(std::uint32_t uid);

private:
    static constexpr std::int64_t kRetryNs = 60'000'000'000;

    struct Entry {
        std::string name;
        std::int64_t retryAtNs = 0;  // 0: found, never asked again
    };

    Lookup lookup_;
    std::function<std::int64_t()> steadyNs_;
    std::unordered_map<std::uint32_t, Entry> names_;
};

}  // namespace vtl::lnx
