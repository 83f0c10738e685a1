#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Who, besides the machine's administrators, could change a program that a
// service runs: a rule over the owner and the allow entries of the access
// list of the program's file and of its folder (the loader looks for the
// program's libraries in that folder first, so a file added there runs in
// the service too). Security identifiers are in their text form
// ("S-1-5-32-544") and access masks are Windows' own bits; reading them from
// the system is the Windows code's business.

namespace vtl::cli {

struct AccessGrant {
    std::string sid;
    std::uint32_t mask = 0;
    // Applies only to what is created inside the folder later, not to the
    // folder itself.
    bool inheritOnly = false;
};

struct ObjectAccess {
    std::string ownerSid;
    // False for a null access list, which lets everyone do everything.
    bool hasAccessList = true;
    std::vector<AccessGrant> allowed;  // the allow entries, in list order
};

struct UnsafeGrant {
    std::string sid;
    std::uint32_t rights = 0;  // just the rights that let `sid` change the object
};

// Every account other than Administrators, SYSTEM and TrustedInstaller that
// may write or append to the object (on a folder: add files or folders),
// delete it or what it holds, change its permissions or take it over, once
// per account in the order first met. Deny entries are not weighed: an
// account they would stop is reported all the same. An owner outside the
// three may change the permissions whatever the list says, unless an
// OWNER RIGHTS entry says what the owner may do.
std::vector<UnsafeGrant> unsafeGrants(const ObjectAccess& access);

// The rights in words: "write, append, delete, change its permissions".
std::string rightsText(std::uint32_t rights);

}  // namespace vtl::cli
