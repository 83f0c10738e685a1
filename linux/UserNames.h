#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// User names by uid, looked up in the user database once per uid. Used by
// one thread at a time (each owner keeps its own).

namespace vtl::lnx {

class UserNames {
public:
    // The account name, or the uid in decimal when the database has none.
    const std::string& nameOf(std::uint32_t uid);

private:
    std::unordered_map<std::uint32_t, std::string> names_;
};

}  // namespace vtl::lnx
